/*
 * Runs a small NATS cluster as child processes, so a test can take nodes away and bring them back
 * while clients stay connected. Construction picks every port first and then launches the nodes in
 * turn; each launch forks, executes the server and waits for its client port. The node table holds
 * the ports, which never change, and the process id and ready flag, which launching and stopping
 * rewrite. Callers check installed() before constructing and ready() after it, and start a node
 * again only once it has been killed.
 */
#pragma once
// Three `nats-server -js` processes routed into one cluster on free loopback ports, each with its
// JetStream store in a temporary folder; any node can be killed outright and started again on the
// same ports and store. Everything stops with the object.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nats/nats.h>

#include <array>
#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "NatsServerProcess.h"
#include "support/TempFolder.h"

namespace tournament_test {

class NatsClusterProcess final {
public:
    // urls() spells out indexes 0 to 2, so a different count needs a change there too.
    static constexpr int kNodes = 3;

    NatsClusterProcess() {
        // Ports for all nodes are chosen before any launch, because start() writes the other
        // nodes' cluster ports into its routes.
        for (auto& node : m_nodes) {
            node.port = freePort();
            node.clusterPort = freePort();
        }
        for (int i = 0; i < kNodes; ++i)
            start(i);
    }
    ~NatsClusterProcess() {
        for (int i = 0; i < kNodes; ++i)
            stop(i, SIGTERM);
    }
    NatsClusterProcess(const NatsClusterProcess&) = delete;
    NatsClusterProcess& operator=(const NatsClusterProcess&) = delete;

    static bool installed() { return NatsServerProcess::installed(); }
    // True means each client port accepted a connection, not that the cluster has elected its
    // leaders.
    bool ready() const {
        for (const auto& node : m_nodes)
            if (!node.ready)
                return false;
        return true;
    }
    std::string url(int node) const { return "nats://127.0.0.1:" + std::to_string(m_nodes[node].port); }
    // Every node's URL, comma-separated, as a gateway's --nats takes them.
    std::string urls() const { return url(0) + "," + url(1) + "," + url(2); }
    // Numbered from one: index 0 is "node1". leaderOf() compares these names with what the server
    // reports, so they must match the -n argument.
    static std::string name(int node) { return "node" + std::to_string(node + 1); }

    void kill(int node) { stop(node, SIGKILL); }
    void start(int node) {
        Node& self = m_nodes[node];
        // Routes use cluster ports, not client ports, and leave out the node itself: node 1 gets
        // those of nodes 0 and 2, separated by a comma.
        std::string routes;
        for (int other = 0; other < kNodes; ++other)
            if (other != node)
                routes += (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") +
                          std::to_string(m_nodes[other].clusterPort);
        std::vector<std::string> arguments = {NatsServerProcess::program(),
                                              "-js",
                                              "-a",
                                              "127.0.0.1",
                                              "-p",
                                              std::to_string(self.port),
                                              "-n",
                                              name(node),
                                              "-sd",
                                              m_folder.file("store" + std::to_string(node)),
                                              "-l",
                                              m_folder.file("nats" + std::to_string(node) + ".log"),
                                              "--cluster_name",
                                              "quadrim-test",
                                              "--cluster",
                                              "nats://127.0.0.1:" + std::to_string(self.clusterPort),
                                              "--routes",
                                              routes};
        // These pointers refer into the strings of arguments, which must stay unchanged until
        // execv has read them.
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // All strings are built before the fork, so the child only calls execv, or _exit(127) if
        // that fails, without running the parent's destructors.
        self.pid = ::fork();
        if (self.pid == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        self.ready = NatsServerProcess::waitForPort(self.port);
    }
    // The node whose JetStream leads the stream behind a key-value bucket, or -1.
    int leaderOf(const std::string& bucket) const {
        // The first running node that accepts a connection decides the answer, even if it knows no
        // leader; only a failed connection moves on to the next.
        for (int node = 0; node < kNodes; ++node) {
            if (m_nodes[node].pid <= 0)
                continue;
            natsConnection* connection = nullptr;
            if (natsConnection_ConnectTo(&connection, url(node).c_str()) != NATS_OK)
                continue;
            int leader = -1;
            jsCtx* js = nullptr;
            jsStreamInfo* info = nullptr;
            if (natsConnection_JetStream(&js, connection, nullptr) == NATS_OK &&
                js_GetStreamInfo(&info, js, ("KV_" + bucket).c_str(), nullptr, nullptr) == NATS_OK) {
                if (info->Cluster && info->Cluster->Leader)
                    for (int i = 0; i < kNodes; ++i)
                        if (name(i) == info->Cluster->Leader)
                            leader = i;
                jsStreamInfo_Destroy(info);
            }
            jsCtx_Destroy(js);
            natsConnection_Destroy(connection);
            return leader;
        }
        return -1;
    }

private:
    struct Node {
        std::uint16_t port = 0;
        std::uint16_t clusterPort = 0;
        pid_t pid = -1;
        bool ready = false;
    };

    void stop(int node, int signal) {
        Node& self = m_nodes[node];
        // A pid of -1 must not reach ::kill, which would signal every process it may.
        if (self.pid <= 0)
            return;
        ::kill(self.pid, signal);
        int status = 0;
        ::waitpid(self.pid, &status, 0);
        // Reset only after waitpid has seen the process end, so a later start() finds the ports
        // and store released.
        self.pid = -1;
        self.ready = false;
    }
    static std::uint16_t freePort() {
        asio::io_context io;
        // Port 0 lets the system choose; the acceptor closes on return so the server can bind that
        // port.
        asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
        return acceptor.local_endpoint().port();
    }

    test_support::TempFolder m_folder;
    std::array<Node, kNodes> m_nodes;
};

}  // namespace tournament_test
