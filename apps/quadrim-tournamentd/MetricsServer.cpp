/*
 * Answers health checks and Prometheus scrapes over HTTP with figures asked of the tournament
 * server anew for each request. The constructor registers both handlers and binds the port before
 * it starts the listening thread; the destructor stops and joins that thread. Both handlers go
 * through ask(), which gives up after two seconds, so stuck server logic yields a 503 instead of a
 * hanging request. A scrape then works out the relay rate and formats the text. The baseline of
 * that rate is the one piece of state requests change, and all scrapers share it.
 */
#include "MetricsServer.h"

#include <httplib.h>

#include <future>
#include <sstream>
#include <stdexcept>

#include "TournamentServer.h"
#include "engine/base/Log.h"

namespace tournamentd {

namespace {

constexpr const char* kPrefix = "quadrim_tournamentd_";

// A label value as the text format wants it: printable, with \, " and newlines escaped.
std::string labelValue(const std::string& text) {
    std::string out;
    for (const char c : engine::Log::printable(text)) {
        // The value a"b\c comes out as a\"b\\c, so a quote in it cannot end the label early.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// Writes only the two header lines; the caller adds the samples right after, under the same prefix
// and name. The help text goes out unescaped, so it must stay on one line.
void family(std::ostringstream& out, const char* name, const char* type, const char* help) {
    out << "# HELP " << kPrefix << name << ' ' << help << "\n# TYPE " << kPrefix << name << ' ' << type
        << '\n';
}

}  // namespace

MetricsServer::MetricsServer(TournamentServer& server, const std::string& address, std::uint16_t port,
                             std::string version)
    : m_server(server), m_version(std::move(version)), m_http(std::make_unique<httplib::Server>()) {
    m_http->Get("/healthz", [this](const httplib::Request&, httplib::Response& response) {
        const auto [status, text] = health(ask());
        response.status = status;
        response.set_content(text + "\n", "text/plain; charset=utf-8");
    });
    m_http->Get("/metrics", [this](const httplib::Request&, httplib::Response& response) {
        const auto stats = ask();
        // Returning before relayRate() leaves its baseline alone, so the next successful scrape
        // averages over the whole gap.
        if (!stats) {
            response.status = 503;
            response.set_content("the server does not answer\n", "text/plain; charset=utf-8");
            return;
        }
        response.set_content(prometheusText(*stats, relayRate(stats->relayedFrames), m_version),
                             "text/plain; version=0.0.4; charset=utf-8");
    });
    // Both branches end in the port really bound, or -1 on failure. Binding here rather than on
    // the thread lets the caller catch the failure.
    const int bound =
        port == 0 ? m_http->bind_to_any_port(address) : (m_http->bind_to_port(address, port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("cannot listen for metrics on " + address + ":" + std::to_string(port));
    m_port = static_cast<std::uint16_t>(bound);
    m_thread = std::thread([this] { m_http->listen_after_bind(); });
    engine::Log::info("tournamentd", "health and metrics on http://" + address + ":" +
                                         std::to_string(m_port) + "/healthz and /metrics");
}

MetricsServer::~MetricsServer() {
    // stop() makes the listening call return, without which the join would wait for ever. The
    // handlers use this object, so the thread must end before the members go.
    m_http->stop();
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<ServerStats> MetricsServer::ask() {
    auto answer = std::make_shared<std::promise<ServerStats>>();
    auto figures = answer->get_future();
    // The callback shares ownership of the promise, so an answer that comes after the timeout
    // still has somewhere to go.
    m_server.snapshot([answer](const ServerStats& stats) { answer->set_value(stats); });
    if (figures.wait_for(std::chrono::seconds(2)) != std::future_status::ready)
        return std::nullopt;
    return figures.get();
}

double MetricsServer::relayRate(std::uint64_t relayed) {
    // Requests may be handled on several threads at once; the lock keeps the time and the count of
    // one read together.
    const std::lock_guard lock(m_rateMutex);
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - m_lastRead).count();
    // From 4000 to 5500 frames in 15 seconds gives 100. A count below the last one gives 0, since
    // the unsigned subtraction would wrap. The first read measures from this object's
    // construction.
    const double rate = seconds > 0 && relayed >= m_lastRelayed ? (relayed - m_lastRelayed) / seconds : 0;
    m_lastRead = now;
    m_lastRelayed = relayed;
    return rate;
}

std::pair<int, std::string> MetricsServer::health(const std::optional<ServerStats>& stats) {
    if (!stats)
        return {503, "the server does not answer"};
    // A lost bus is reported ahead of draining when both hold.
    if (!stats->busConnected)
        return {503, "NATS is unreachable"};
    if (stats->draining)
        return {503, "draining"};
    return {200, "ok"};
}

std::string MetricsServer::prometheusText(const ServerStats& stats, double relayPerSecond,
                                          const std::string& version) {
    std::ostringstream out;
    family(out, "build_info", "gauge", "The server's version.");
    out << kPrefix << "build_info{version=\"" << labelValue(version) << "\"} 1\n";
    family(out, "connections", "gauge", "Open client connections.");
    out << kPrefix << "connections " << stats.connections << '\n';
    family(out, "waiting_players", "gauge", "Players of this server waiting in a lobby, by lobby kind.");
    // With no kinds the family keeps its headers and has no samples.
    for (const auto& [kind, waiting] : stats.waitingByKind)
        out << kPrefix << "waiting_players{kind=\"" << labelValue(kind) << "\"} " << waiting << '\n';
    family(out, "tournaments_running", "gauge", "Tournaments running on this server.");
    out << kPrefix << "tournaments_running " << stats.tournaments << '\n';
    family(out, "tournaments_started_total", "counter", "Tournaments started since the server started.");
    out << kPrefix << "tournaments_started_total " << stats.tournamentsStarted << '\n';
    family(out, "refusals_total", "counter", "Clients refused or cut, by reason.");
    for (const auto& [reason, count] : stats.refusals)
        out << kPrefix << "refusals_total{reason=\"" << labelValue(reason) << "\"} " << count << '\n';
    family(out, "relayed_frames_total", "counter", "Payload copies relayed to players.");
    out << kPrefix << "relayed_frames_total " << stats.relayedFrames << '\n';
    family(out, "relayed_frames_per_second", "gauge",
           "Payload copies relayed per second since the last read.");
    out << kPrefix << "relayed_frames_per_second " << relayPerSecond << '\n';
    family(out, "bus_connected", "gauge", "1 while the bus the lobbies live on is reachable.");
    out << kPrefix << "bus_connected{bus=\"" << (stats.onNats ? "nats" : "in-process") << "\"} "
        << (stats.busConnected ? 1 : 0) << '\n';
    if (stats.onNats) {
        family(out, "gateways", "gauge", "Other gateways by the state of their lease.");
        out << kPrefix << "gateways{lease=\"held\"} " << stats.gatewaysAlive << '\n';
        out << kPrefix << "gateways{lease=\"lapsed\"} " << stats.gatewaysGone << '\n';
    }
    family(out, "draining", "gauge", "1 once SIGTERM asked the server to drain.");
    out << kPrefix << "draining " << (stats.draining ? 1 : 0) << '\n';
    return out.str();
}

}  // namespace tournamentd
