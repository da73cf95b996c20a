/*
 * Builds a temporary folder tree, two loopback servers and the environment variables that point
 * the process at them. The path in root is the base of everything written here and has to be set
 * first. The fake programs append to log files in that folder, and the launch lists are read back
 * from those files. prepare() has to succeed before the servers are used, while cleanUp() may
 * follow a failed prepare().
 */
#include "WebTestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

namespace {
std::string root;
std::unique_ptr<LoopbackServer> webServer, secureServer;

void write(const std::string& path, const std::string& text, bool executable = false)
{
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // mode changes or the script runs.
    std::ofstream(path, std::ios::binary) << text;
    if (executable) chmod(path.c_str(), 0755);
}

std::vector<std::string> lines(const std::string& path)
{
    std::vector<std::string> result;
    // A log appears only with the first launch; without one the stream fails to open and the list
    // is empty.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// A desktop entry for `schemes` whose program appends its one argument to `log`.
void fakeHandler(const std::string& id, const std::string& schemes, const std::string& log)
{
    const std::string program = root + "/" + id;
    write(program, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n", true);
    // The file name is the id that mimeapps.list refers to, and %u passes a single address, the
    // script's $1.
    write(root + "/data/applications/" + id + ".desktop",
          "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=" + program + " %u\nNoDisplay=true\nMimeType=" +
              schemes + "\n");
}

std::string selfSignedCertificate()
{
    const std::string key = root + "/key.pem", cert = root + "/cert.pem";
    // The server is addressed by number, so the certificate names the IP address as well as the
    // common name.
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                key + " -out " + cert;
    int status = -1;
    // The call succeeds once openssl has run; whether openssl itself succeeded shows only in its
    // wait status.
    if (!g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) ||
        !g_spawn_check_wait_status(status, nullptr))
        throw std::runtime_error("openssl could not make a test certificate");
    std::stringstream pem;
    pem << std::ifstream(cert).rdbuf() << std::ifstream(key).rdbuf();
    return pem.str();
}
}  // namespace

void WebTestEnvironment::prepare()
{
    // A writable array, because g_mkdtemp puts the chosen name over the X's. If it fails, root
    // stays empty and cleanUp() does nothing.
    char pattern[] = "/tmp/mirandolia-web-XXXXXX";
    if (!g_mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
    root = pattern;
    // g_mkdir makes one level at a time, so /data comes before /data/applications.
    for (const char* folder : {"/home", "/data", "/data/applications", "/config", "/cache", "/state"})
        g_mkdir((root + folder).c_str(), 0700);
    fakeHandler("test-web-browser", "x-scheme-handler/http;x-scheme-handler/https;", root + "/browser.log");
    fakeHandler("test-mail", "x-scheme-handler/mailto;", root + "/mail.log");
    write(root + "/config/mimeapps.list", "[Default Applications]\n"
                                          "x-scheme-handler/http=test-web-browser.desktop\n"
                                          "x-scheme-handler/https=test-web-browser.desktop\n"
                                          "x-scheme-handler/mailto=test-mail.desktop\n");
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);

    webServer = std::make_unique<LoopbackServer>();
    secureServer = std::make_unique<LoopbackServer>(selfSignedCertificate());
    // Proxy settings inherited from the caller would otherwise still apply to these schemes.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "ftp_proxy"}) unsetenv(name);
    // The HTTPS server is reached directly, not through the proxy.
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    const std::string proxy = "http://127.0.0.1:" + std::to_string(webServer->port()) + "/";
    setenv("http_proxy", proxy.c_str(), 1);
    setenv("HTTP_PROXY", proxy.c_str(), 1);
}

void WebTestEnvironment::cleanUp()
{
    if (root.empty()) return;
    std::error_code ignored;
    // With an error code, a file that cannot be removed does not throw.
    std::filesystem::remove_all(root, ignored);
}

const std::string& WebTestEnvironment::folder() { return root; }
LoopbackServer& WebTestEnvironment::web() { return *webServer; }
LoopbackServer& WebTestEnvironment::secure() { return *secureServer; }
std::vector<std::string> WebTestEnvironment::browserLaunches() { return lines(root + "/browser.log"); }
std::vector<std::string> WebTestEnvironment::mailLaunches() { return lines(root + "/mail.log"); }
