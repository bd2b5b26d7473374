// Item catalogue entries as the item rules' tests define them.
#pragma once

#include "server/world/world.h"

inline void DefineItem(int num, const char* name, int type, int data1 = 0, int data2 = 0) {
    Items[num].Name = name;
    Items[num].Type = static_cast<Byte>(type);
    Items[num].Data1 = static_cast<Integer>(data1);
    Items[num].Data2 = static_cast<Integer>(data2);
}
