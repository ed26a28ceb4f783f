#pragma once
// The local HTTPS stand-in of the web service (tests/web/test_service.py) on 127.0.0.1, with a
// throw-away CA and server certificate made by openssl for this run.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace qx::test {

class LocalService {
public:
    // `withProxy`: also a plain CONNECT proxy; `slowSeconds`: how long the slow answer waits.
    explicit LocalService(bool withProxy = false, double slowSeconds = 3.0,
                          const std::string& script = QX_SOURCE_DIR "/tests/web/test_service.py") {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qx_web_XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        MakeCertificates();
        std::vector<std::string> args{"python3", script, "--cert", path("server.pem"), "--key", path("server.key"),
                                      "--record", path("requests.jsonl"), "--slow-seconds",
                                      std::to_string(slowSeconds)};
        if (withProxy) args.push_back("--proxy");
        Spawn(args);
    }
    ~LocalService() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_) std::fclose(out_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    int port() const { return port_; }
    int proxyPort() const { return proxyPort_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    // The CA that signed the service's certificate, and one that did not.
    std::string caFile() const { return path("ca.pem"); }
    std::string otherCaFile() const { return path("other_ca.pem"); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // Every request so far, one JSON object a line.
    std::string Requests() const {
        std::ifstream in(path("requests.jsonl"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    void Openssl(const std::string& args) {
        const std::string cmd = "cd '" + dir_.string() + "' && openssl " + args + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl failed: " + args);
    }
    void MakeCa(const std::string& name) {
        Openssl("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -keyout " + name +
                ".key -out " + name + ".pem -subj '/CN=Quelix test " + name + "' -addext basicConstraints=critical,CA:TRUE"
                " -addext keyUsage=critical,keyCertSign,cRLSign");
    }
    void MakeCertificates() {
        MakeCa("ca");
        MakeCa("other_ca");
        std::ofstream(dir_ / "server.ext") << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                              "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
        Openssl("req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key -out server.csr "
                "-subj /CN=127.0.0.1");
        Openssl("x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out server.pem "
                "-extfile server.ext");
    }
    void Spawn(const std::vector<std::string>& args) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int rc = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
        if (rc != 0) throw std::runtime_error("python3 could not be started");
        char line[128];
        while (std::fgets(line, sizeof line, out_)) {
            if (std::sscanf(line, "PORT %d", &port_) == 1 || std::sscanf(line, "PROXY %d", &proxyPort_) == 1) continue;
            if (std::string(line).rfind("READY", 0) == 0) return;
        }
        throw std::runtime_error("the local web service did not start");
    }

    std::filesystem::path dir_;
    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
    int port_ = 0;
    int proxyPort_ = 0;
};

}  // namespace qx::test

namespace qx::test {
inline std::string ReadAllText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace qx::test
