// A small promotion and banner server for trying the promo of the day and the house banner by
// hand: serves the sample folder's pictures and descriptions on 127.0.0.1 only, writes the port
// it listens on to standard output, and runs until it is stopped.
//
//   quadrim_promo_demo FOLDER [PORT]      PORT 0 (the default): a free port
//
// In the folder's .json files "@BASE@" stands for this server's address, so the descriptions can
// point at pictures served here. Only the files of the folder are served, by their plain names.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string withBase(std::string text, const std::string& base) {
    for (std::size_t at = text.find("@BASE@"); at != std::string::npos;
         at = text.find("@BASE@", at + base.size()))
        text.replace(at, 6, base);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: quadrim_promo_demo FOLDER [PORT]\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int wanted = argc == 3 ? std::atoi(argv[2]) : 0;
    httplib::Server server;
    const int port = wanted > 0 ? (server.bind_to_port("127.0.0.1", wanted) ? wanted : -1)
                                : server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::cerr << "quadrim_promo_demo: cannot listen on 127.0.0.1\n";
        return 1;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    auto json = [&](const char* file) {
        return [&, file](const httplib::Request&, httplib::Response& response) {
            const std::filesystem::path path = folder / file;
            if (!std::filesystem::is_regular_file(path)) {
                response.status = 404;
                return;
            }
            response.set_content(withBase(readFile(path), base), "application/json");
        };
    };
    server.Get("/quadrim/", json("promo.json"));
    server.Get("/native_ad/", json("native_ad.json"));
    server.Get("/banner_request", json("banner_request.json"));
    server.Get(R"(/([A-Za-z0-9_-]+\.png))",
               [&](const httplib::Request& request, httplib::Response& response) {
                   const std::filesystem::path path = folder / request.matches[1].str();
                   if (!std::filesystem::is_regular_file(path)) {
                       response.status = 404;
                       return;
                   }
                   response.set_content(readFile(path), "image/png");
               });
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::cerr << "quadrim_promo_demo: " << request.path << " " << response.status << "\n";
    });
    std::cout << port << std::endl;
    server.listen_after_bind();
    return 0;
}
