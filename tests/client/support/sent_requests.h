// What a client test's actions sent to a scripted server: the bytes received up to a marker
// request written after the actions, which no action sends.
#pragma once

#include <QTest>
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "client/game/server_link.h"
#include "client/support/scripted_server.h"
#include "client/support/shown_bytes.h"

inline const std::string SentMarker = W("marker|");

// What reached the server since it was last asked, up to a marker sent now.
inline std::string SentSoFar(ScriptedServer& server) {
    SendToServer(SentMarker);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Received().ends_with(SentMarker); }, 2000));
    std::string sent = server.Received();
    sent.resize(sent.size() - std::min(sent.size(), SentMarker.size()));
    server.ClearReceived();
    return sent;
}
