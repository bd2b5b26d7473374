// How many segments with data a connected TCP socket has received, from the kernel's own count.
#pragma once

unsigned DataSegmentsIn(int descriptor);
