// The server's command line and the game's server address.

#include "ServerOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Config.h"
#include "multiplayer/NetworkTournamentBackend.h"
#include "support/TempFolder.h"

namespace {

using tournamentd::ServerOptions;

// Feeds argument lists and configuration files to the server's option parser and compares either
// the resulting settings or the exact error text. The parser answers in three ways at once: an
// optional that is empty on a fault, an error string, and a flag saying that help was asked for.
// Later tests turn to the game's side, where a server address is split into host and port and the
// configuration decides whether a network backend is used. The key below has the form the parser
// demands, 32 lowercase hexadecimal digits, and keeps unrelated cases from failing for want of
// one.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

TEST(ServerOptionsTest, ReadsEveryFlag) {
    std::string error;
    bool help = false;
    // Values are given both as a separate argument and after an equals sign, since both forms must
    // work. A switch such as --bots takes no value, so the argument after it is read as the next
    // flag.
    const auto options = ServerOptions::parse({"--key",
                                               kKey,
                                               "--port=0",
                                               "--bind",
                                               "0.0.0.0",
                                               "--min-players",
                                               "3",
                                               "--max-players=5",
                                               "--lobby-wait",
                                               "2.5",
                                               "--bots",
                                               "--time",
                                               "90",
                                               "--max-frame",
                                               "512",
                                               "--rate",
                                               "20",
                                               "--connections-per-address",
                                               "3",
                                               "--hello-timeout",
                                               "1",
                                               "--idle-timeout",
                                               "9",
                                               "--name",
                                               "Cup",
                                               "--max-connections",
                                               "500",
                                               "--write-queue",
                                               "32768",
                                               "--write-timeout",
                                               "2.5",
                                               "--joins-per-minute",
                                               "12",
                                               "--lobby-kinds",
                                               "classic, survival",
                                               "--nats-replicas",
                                               "3",
                                               "--nats-outage",
                                               "30",
                                               "--gateway-lease",
                                               "1.5"},
                                              error, help);
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_FALSE(help);
    EXPECT_EQ(options->applicationKey, kKey);
    // Port 0 is accepted for listening, where it asks the system for a free port; the game's
    // address parser further down refuses it.
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->bindAddress, "0.0.0.0");
    EXPECT_EQ(options->minPlayers, 3);
    EXPECT_EQ(options->maxPlayers, 5);
    EXPECT_DOUBLE_EQ(options->lobbyWaitSeconds, 2.5);
    EXPECT_TRUE(options->bots);
    EXPECT_EQ(options->tournamentSeconds, 90);
    EXPECT_EQ(options->maxFrameSize, 512u);
    EXPECT_EQ(options->messagesPerSecond, 20);
    EXPECT_EQ(options->connectionsPerAddress, 3);
    EXPECT_EQ(options->tournamentName, "Cup");
    EXPECT_EQ(options->maxConnections, 500);
    EXPECT_EQ(options->writeQueueBytes, 32768u);
    EXPECT_DOUBLE_EQ(options->writeTimeoutSeconds, 2.5);
    EXPECT_EQ(options->joinsPerMinute, 12);
    // The list was given as "classic, survival": it is split at the comma and the blank after it
    // is dropped.
    EXPECT_EQ(options->lobbyKinds, (std::vector<std::string>{"classic", "survival"}));
    EXPECT_EQ(options->natsReplicas, 3);
    EXPECT_DOUBLE_EQ(options->natsOutageSeconds, 30);
    EXPECT_DOUBLE_EQ(options->gatewayLeaseSeconds, 1.5);
}

// No key is given, which would otherwise be an error. The result has a value all the same, so a
// caller must look at the help flag before using the options.
TEST(ServerOptionsTest, HelpNeedsNothingElse) {
    std::string error;
    bool help = false;
    EXPECT_TRUE(ServerOptions::parse({"--help"}, error, help).has_value());
    EXPECT_TRUE(help);
    EXPECT_NE(ServerOptions::usage().find("--tls-cert"), std::string::npos);
}

// An argument list that must be refused, with the complete message expected for it.
struct BadLine {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
};

class ServerOptionsBadLineTest : public testing::TestWithParam<BadLine> {};

TEST_P(ServerOptionsBadLineTest, IsRefusedWithAReason) {
    std::string error;
    bool help = false;
    EXPECT_FALSE(ServerOptions::parse(GetParam().arguments, error, help).has_value());
    // The whole message is compared, so a change of wording in the parser has to be made in these
    // cases too.
    EXPECT_EQ(error, GetParam().error);
}

// Apart from the cases about the key itself, each line carries a good key, so a missing one cannot
// hide the fault under test. A fault in one value names its flag with the dashes, while the checks
// across two settings name them without, as in "min-players (5) is above max-players (4)". A value
// may begin with a dash: -1 is taken as the value of --lobby-wait and refused for its range.
// /dev/null serves as a file that can be read, so only the intended fault remains.
INSTANTIATE_TEST_SUITE_P(
    Lines, ServerOptionsBadLineTest,
    testing::Values(
        BadLine{"UnknownFlag", {"--key", kKey, "--colour"}, "unknown option --colour"},
        BadLine{"MissingValue", {"--key", kKey, "--port"}, "--port needs a value"},
        BadLine{"PortTooBig", {"--key", kKey, "--port", "70000"}, "--port: not an accepted value: 70000"},
        BadLine{
            "NegativeWait", {"--key", kKey, "--lobby-wait", "-1"}, "--lobby-wait: not an accepted value: -1"},
        // A wrong key is never echoed.
        BadLine{
            "BadKeyNotEchoed", {"--key", "SECRET-but-wrong"}, "--key: not 32 lowercase hexadecimal digits"},
        BadLine{"MinAboveMax",
                {"--key", kKey, "--min-players", "5", "--max-players", "4"},
                "min-players (5) is above max-players (4)"},
        BadLine{
            "CertWithoutKey", {"--key", kKey, "--tls-cert", "/dev/null"}, "tls-cert and tls-key go together"},
        BadLine{"MissingCertificate",
                {"--key", kKey, "--tls-cert", "/nonexistent/c.pem", "--tls-key", "/dev/null"},
                "--tls-cert: cannot read /nonexistent/c.pem"},
        BadLine{
            "MissingKeyFile", {"--key-file", "/nonexistent/key"}, "--key-file: cannot read /nonexistent/key"},
        BadLine{
            "HostNameToBind",
            {"--key", kKey, "--bind", "localhost"},
            "--bind: not an IP address: localhost (names are not looked up; 127.0.0.1, ::1, 0.0.0.0 or ::)"},
        BadLine{"TinyWriteQueue",
                {"--key", kKey, "--write-queue", "100"},
                "--write-queue: not an accepted value: 100"},
        BadLine{"ZeroWriteTimeout",
                {"--key", kKey, "--write-timeout", "0"},
                "--write-timeout: not an accepted value: 0"},
        BadLine{"EmptyLobbyKind",
                {"--key", kKey, "--lobby-kinds", "classic,,survival"},
                "--lobby-kinds: not an accepted value: classic,,survival"},
        BadLine{"TooManyReplicas",
                {"--key", kKey, "--nats-replicas", "7"},
                "--nats-replicas: not an accepted value: 7"},
        BadLine{"ShortLease",
                {"--key", kKey, "--gateway-lease", "0.1"},
                "--gateway-lease: not an accepted value: 0.1"}),
    [](const testing::TestParamInfo<BadLine>& info) { return info.param.name; });

// A configuration file in a fresh folder, and the command line around its --config flag.
struct ConfigCase {
    const char* name;
    std::string file;                 // the file's text
    std::vector<std::string> before;  // flags before --config FILE
    std::vector<std::string> after;   // and after it
    std::string error;                // empty: the line is accepted
    std::uint16_t port = 0;           // then these are what it sets
    std::string key;
    bool bots = false;
    // Also the name the server uses when neither the file nor a flag gives one; several cases rely
    // on that.
    std::string tournamentName = "Quadrim tournament";
};

class ServerConfigFileTest : public testing::TestWithParam<ConfigCase> {
protected:
    // Belongs to the fixture so that the folder outlasts the parsing, which opens the file by its
    // path.
    test_support::TempFolder m_folder;
};

TEST_P(ServerConfigFileTest, SetsWhatTheCommandLineDoesNotOrExplainsTheFault) {
    const ConfigCase& c = GetParam();
    const std::string path = m_folder.file("server.conf");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it.
    std::ofstream(path) << c.file;
    // The order is kept as the case gives it. For ConfigAsAValue the list becomes --name,
    // --config, --config and the path: the first --config is the tournament's name and the second
    // one loads the file.
    std::vector<std::string> arguments = c.before;
    arguments.push_back("--config");
    arguments.push_back(path);
    arguments.insert(arguments.end(), c.after.begin(), c.after.end());
    std::string error;
    bool help = false;
    const auto options = ServerOptions::parse(arguments, error, help);
    if (!c.error.empty()) {
        EXPECT_FALSE(options.has_value());
        // Messages name the file as given; the case's text writes it FILE.
        std::string expected = c.error;
        // The path differs from run to run, so it is filled in here: "FILE:2: unknown setting
        // colour" becomes the real path followed by ":2: unknown setting colour". Only the first
        // FILE is replaced, and a message without one, as when no key is found, stays as it is.
        if (const auto at = expected.find("FILE"); at != std::string::npos)
            expected.replace(at, 4, path);
        EXPECT_EQ(error, expected);
        EXPECT_EQ(error.find("SECRET"), std::string::npos) << "the key is never echoed";
        // A refused case has no options to compare, so its remaining fields play no part.
        return;
    }
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->port, c.port);
    EXPECT_EQ(options->applicationKey, c.key);
    EXPECT_EQ(options->bots, c.bots);
    EXPECT_EQ(options->tournamentName, c.tournamentName);
}

// Builds a case that must fail, with no flags after --config. The error must not be empty, because
// an empty one tells the test to expect success; the port, key and other values are mere fillers.
ConfigCase refused(const char* name, std::string file, std::vector<std::string> before, std::string error) {
    return ConfigCase{name, std::move(file), std::move(before),   {}, std::move(error), 0,
                      "",   false,           "Quadrim tournament"};
}

// A valid key that differs from kKey, so a case can tell whether the flag's key or the file's was
// taken.
constexpr const char* kOtherKey = "fedcba9876543210fedcba9876543210";

INSTANTIATE_TEST_SUITE_P(
    Files, ServerConfigFileTest,
    testing::Values(
        ConfigCase{"SetsPortKeyAndSwitches",
                   "# the server's settings\n\nport = 7451\nkey=0123456789abcdef0123456789abcdef\n"
                   "  bots = yes  \nname = Friday cup\n",
                   {},
                   {},
                   "",
                   7451,
                   kKey,
                   true,
                   "Friday cup"},
        // Flags win wherever they stand, before or after --config.
        ConfigCase{"FlagsBeforeWin",
                   "port = 7451\nkey = 0123456789abcdef0123456789abcdef\n",
                   {"--port", "8000", "--key", kOtherKey},
                   {},
                   "",
                   8000,
                   kOtherKey,
                   false,
                   "Quadrim tournament"},
        ConfigCase{"FlagsAfterWin",
                   "port = 7451\nkey = 0123456789abcdef0123456789abcdef\nbots = no\n",
                   {},
                   {"--port=8001", "--bots"},
                   "",
                   8001,
                   kKey,
                   true,
                   "Quadrim tournament"},
        // A value that looks like --config belongs to the flag before it.
        ConfigCase{"ConfigAsAValue",
                   "port = 7452\nkey = 0123456789abcdef0123456789abcdef\n",
                   {"--name", "--config"},
                   {},
                   "",
                   7452,
                   kKey,
                   false,
                   "--config"},
        refused("UnknownSetting", "key = 0123456789abcdef0123456789abcdef\ncolour = red\n", {},
                "FILE:2: unknown setting colour"),
        refused("ConfigInsideConfig", "config = other.conf\n", {}, "FILE:1: unknown setting config"),
        refused("BadPort", "port = 99999\n", {}, "FILE:1: port: not an accepted value: 99999"),
        refused("EmptyValue", "\nport =\n", {}, "FILE:2: port: not an accepted value: "),
        refused("BadSwitch", "bots = maybe\n", {}, "FILE:1: bots: not an accepted value: maybe"),
        refused("NoEquals", "port 7450\n", {}, "FILE:1: not a name = value line"),
        refused("SetTwice", "port = 1\n# again\nport = 2\n", {}, "FILE:3: port is already set on line 1"),
        refused("BadKeyNotEchoed", "key = SECRET-but-wrong\n", {},
                "FILE:1: key: not 32 lowercase hexadecimal digits"),
        // A key on the command line does not excuse a bad one in the file.
        refused("BadKeyInFileWithFlag", "key = SECRET\n", {"--key", kKey},
                "FILE:1: key: not 32 lowercase hexadecimal digits"),
        // A comment may follow a value; a '#' inside a word is part of it.
        ConfigCase{
            "CommentAfterValue",
            "port = 7453 # the public port\nkey = 0123456789abcdef0123456789abcdef\t# dev\nname = Cup#1\n",
            {},
            {},
            "",
            7453,
            kKey,
            false,
            "Cup#1"},
        ConfigCase{"ByteOrderMark",
                   "\xEF\xBB\xBFkey = 0123456789abcdef0123456789abcdef\nport = 7454\n",
                   {},
                   {},
                   "",
                   7454,
                   kKey,
                   false,
                   "Quadrim tournament"},
        refused("MissingKeyFile", "port = 1\nkey-file = /nonexistent/key\n", {},
                "FILE:2: key-file: cannot read /nonexistent/key"),
        refused("KeyFileWithoutKey", "key-file = /dev/null\n", {},
                "FILE:1: key-file: the file /dev/null does not hold 32 lowercase hexadecimal digits"),
        refused("MinAboveMaxInFile",
                "key = 0123456789abcdef0123456789abcdef\nmin-players = 6\nmax-players = 3\n", {},
                "FILE:3: min-players (6) is above max-players (3)"),
        // The flag fixed one side; the line of the other is the one at fault.
        refused("MinInFileAboveMaxFlag", "key = 0123456789abcdef0123456789abcdef\nmin-players = 6\n",
                {"--max-players", "5"}, "FILE:2: min-players (6) is above max-players (5)"),
        refused("HostNameToBind", "bind = localhost\n", {},
                "FILE:1: bind: not an IP address: localhost (names are not looked up; 127.0.0.1, ::1, "
                "0.0.0.0 or ::)"),
        refused("MissingCertificate", "tls-key = /dev/null\ntls-cert = /nonexistent/server.pem # ours\n", {},
                "FILE:2: tls-cert: cannot read /nonexistent/server.pem"),
        refused("NoKeyAnywhere", "port = 7450\n", {},
                "an application key is required (--key, --key-file or QUADRIM_TOURNAMENT_APP_KEY)")),
    [](const testing::TestParamInfo<ConfigCase>& info) { return info.param.name; });

TEST(ServerConfigFileErrorsTest, AMissingFileOrValueIsRefused) {
    test_support::TempFolder folder;
    std::string error;
    bool help = false;
    // The folder exists but this file is never written, so opening it fails for that reason alone.
    const std::string missing = folder.file("absent.conf");
    EXPECT_FALSE(ServerOptions::parse({"--key", kKey, "--config", missing}, error, help).has_value());
    // The file itself could not be read, so the message names the flag and has no line number,
    // unlike a fault found inside the file.
    EXPECT_EQ(error, "--config: cannot read " + missing);
    // Here --config is the last argument and has nothing after it to take as its path.
    EXPECT_FALSE(ServerOptions::parse({"--key", kKey, "--config"}, error, help).has_value());
    EXPECT_EQ(error, "--config needs a value");
    // --help answers before any file is read.
    EXPECT_TRUE(ServerOptions::parse({"--help", "--config", missing}, error, help).has_value());
    // The same missing file was an error above; with --help before it, the call succeeds and no
    // key is needed either.
    EXPECT_TRUE(help);
}

// An address as a player would enter it. The host and port are compared only when the address is
// valid, so the refused cases leave them blank.
struct AddressCase {
    const char* name;
    std::string text;
    bool valid;
    std::string host;
    std::uint16_t port;
};

class ServerAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddressTest, IsParsed) {
    std::string host;
    std::uint16_t port = 0;
    // The return value says whether the text was accepted; host and port come back through the
    // references and are not examined after a refusal.
    EXPECT_EQ(nextpeer::NetworkTournamentBackend::parseAddress(GetParam().text, host, port),
              GetParam().valid);
    if (GetParam().valid) {
        EXPECT_EQ(host, GetParam().host);
        EXPECT_EQ(port, GetParam().port);
    }
}

// An IPv6 host needs brackets, because in ::1:7450 the last group could be part of the address or
// the port. The port must be given and lie between 1 and 65535, so both 0 and 65536 are refused.
// The brackets are not part of the host handed back: [::1]:7450 gives ::1.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ServerAddressTest,
    testing::Values(AddressCase{"NameAndPort", "games.example.org:7450", true, "games.example.org", 7450},
                    AddressCase{"V4", "127.0.0.1:9", true, "127.0.0.1", 9},
                    AddressCase{"BracketedV6", "[::1]:7450", true, "::1", 7450},
                    AddressCase{"BareV6", "::1:7450", false, "", 0},
                    AddressCase{"NoPort", "example.org", false, "", 0},
                    AddressCase{"EmptyPort", "example.org:", false, "", 0},
                    AddressCase{"PortZero", "example.org:0", false, "", 0},
                    AddressCase{"PortTooBig", "example.org:65536", false, "", 0},
                    AddressCase{"NoHost", ":7450", false, "", 0}, AddressCase{"Empty", "", false, "", 0}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

TEST(ServerAddressConfigTest, TheConfigurationChoosesTheNetworkBackend) {
    // The configuration is one object shared by the whole process, so what is set here would reach
    // later tests if it were not reset.
    Config& config = Config::getInstance();
    // Holds only while no server is configured: without an address there are no network options at
    // all.
    EXPECT_FALSE(nextpeer::NetworkTournamentBackend::optionsFromConfig().has_value());
    // Bad values are turned away when they are set, before any options are built. The TLS switch
    // takes 1 but not yes, and a port of six digits is too long.
    EXPECT_FALSE(config.set("TOURNAMENT_SERVER", "no port"));
    EXPECT_FALSE(config.set("TOURNAMENT_TLS", "yes"));
    EXPECT_FALSE(config.set("TOURNAMENT_SERVER", "example.org:123456"));
    // Every port up to five digits.
    EXPECT_TRUE(config.set("TOURNAMENT_SERVER", "127.0.0.1:46359"));
    EXPECT_TRUE(config.set("TOURNAMENT_SERVER", "[::1]:1"));
    // Replaces the two addresses accepted just before; the options below must show this last one.
    ASSERT_TRUE(config.set("TOURNAMENT_SERVER", "games.example.org:7450"));
    ASSERT_TRUE(config.set("TOURNAMENT_TLS", "1"));
    ASSERT_TRUE(config.set("TOURNAMENT_CA_FILE", "/etc/quadrim/ca.pem"));
    const auto options = nextpeer::NetworkTournamentBackend::optionsFromConfig();
    // Reset comes before the checks on the result, because a failed ASSERT leaves the test at once
    // and would skip it.
    config.reset();
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->host, "games.example.org");
    EXPECT_EQ(options->port, 7450);
    EXPECT_TRUE(options->tls);
    EXPECT_EQ(options->caFile, "/etc/quadrim/ca.pem");
}

}  // namespace

// Stands outside the unnamed namespace but can still use kKey, whose names are visible throughout
// the same file.
TEST(ServerOptionsNatsTest, NatsMakesTheServerAGatewayAndIsOffByDefault) {
    std::string error;
    bool help = false;
    const auto alone = ServerOptions::parse({"--key", kKey}, error, help);
    ASSERT_TRUE(alone.has_value()) << error;
    // An empty address is how the options say that NATS is off.
    EXPECT_TRUE(alone->nats.empty());
    const auto gateway = ServerOptions::parse({"--key", kKey, "--nats", "nats://10.0.0.2:4222"}, error, help);
    ASSERT_TRUE(gateway.has_value()) << error;
    EXPECT_EQ(gateway->nats, "nats://10.0.0.2:4222");
    // An explicitly empty value is refused instead of being read as off, so a blank setting cannot
    // quietly turn the gateway into a server on its own.
    EXPECT_FALSE(ServerOptions::parse({"--key", kKey, "--nats="}, error, help).has_value());
    // The message ends in a blank because the refused value that follows the colon is empty.
    EXPECT_EQ(error, "--nats: not an accepted value: ");
    EXPECT_NE(ServerOptions::usage().find("--nats URL"), std::string::npos);
}
