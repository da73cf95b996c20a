#pragma once
#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"

// What the web tests run in, set up before GTK and GIO start: a private HOME and XDG folders whose
// default web browser and mail program are fake ones that write down the address they are
// given, a loopback server that WebKit reaches as its proxy (so it answers for any host), and
// an HTTPS server on loopback with a self-signed certificate.
class WebTestEnvironment {
public:
    static void prepare();
    static void cleanUp();

    // The private folder that holds HOME and the XDG folders.
    static const std::string& folder();
    static LoopbackServer& web();
    static LoopbackServer& secure();
    // Addresses the fake default web browser and mail program were started with, in order.
    static std::vector<std::string> browserLaunches();
    static std::vector<std::string> mailLaunches();
};
