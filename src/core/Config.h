#pragma once
// The game's build-time configuration: named values with documented defaults, each overridable
// by the environment variable QUADRIM_<NAME> (read once, at first use) and by set() (the command
// line). Secret values (salts, keys) are never printed; describe() masks them.
//
// Known names and defaults:
//   SAVE_SALT        "Qd7#"   four ASCII characters appended to key names by the save store's cipher
//   USERDEF_SALT     "uS9&"   the same for the secure front end of the key-value store
//   FILE_DECODE_KEY  "QfDk"   key name under which whole files are enciphered
//   STORE_URL        "https://example.org/quadrim/store"      the game's store page (rate, share)
//   SOCIAL_URL       "https://example.org/quadrim/community"  the game's social page
//                    Both are placeholders on example.org: a build for a real store sets its own.
//   PROMO_URL        ""  base address of the promotion server (http/https); empty: no promo request
//   BANNER_URL       ""  base address of the banner server (http/https); empty: no banner request
//                    Both are empty by default, so a default start touches no network.
//   BANNER_ON_GAME_OVER "0"  "1": a game-over panel that opens asks the banner server for a banner
//   TOURNAMENT_APP_KEY "0123456789abcdef0123456789abcdef"  the tournament service's application key
//                      (32 lowercase hexadecimal digits; secret)
//   TOURNAMENT_CLASSIC_ID  "QDC000000000000000001"  the tournament id that starts a classic tournament game
//   TOURNAMENT_SURVIVAL_ID "QDS000000000000000002"  the same for a survival tournament game
//                      (each three capital letters and 18 digits, as the tournament service assigns them)
//   TOURNAMENT_SERVER  ""  host:port of a quadrim-tournamentd server; empty: the built-in tournament backend
//   TOURNAMENT_TLS     "0" "1": speak TLS to that server, verifying its certificate
//   TOURNAMENT_CA_FILE ""  PEM file of the certificates to trust; empty: the system's store
// Changing a salt or the file key after saves exist makes those saves unreadable; the defaults
// are what every shipped save was written with.

#include <functional>
#include <map>
#include <string>
#include <vector>

class Config final {
public:
    static Config& getInstance();

    // The current value of a known name; empty for an unknown one.
    std::string get(const std::string& name) const;
    // False (and nothing changes) for an unknown name or a value the name does not accept.
    bool set(const std::string& name, const std::string& value);
    bool isSecret(const std::string& name) const;
    // "NAME=value" for display and logs; secrets show as "NAME=<hidden>".
    std::string describe(const std::string& name) const;
    std::vector<std::string> getNames() const;
    // Back to the defaults and the environment (tests use it to undo set()).
    void reset();

    std::string getSaveSalt() const { return get("SAVE_SALT"); }
    std::string getUserDefSalt() const { return get("USERDEF_SALT"); }
    std::string getFileDecodeKey() const { return get("FILE_DECODE_KEY"); }
    std::string getStoreUrl() const { return get("STORE_URL"); }
    std::string getSocialUrl() const { return get("SOCIAL_URL"); }
    std::string getTournamentAppKey() const { return get("TOURNAMENT_APP_KEY"); }
    std::string getTournamentClassicId() const { return get("TOURNAMENT_CLASSIC_ID"); }
    std::string getTournamentSurvivalId() const { return get("TOURNAMENT_SURVIVAL_ID"); }
    std::string getPromoUrl() const { return get("PROMO_URL"); }
    std::string getBannerUrl() const { return get("BANNER_URL"); }

private:
    struct Entry {
        std::string defaultValue;
        bool secret = false;
        std::function<bool(const std::string&)> accepts;  // null: any value
        std::string value;
    };

    Config();
    void addEntry(const std::string& name, std::string defaultValue, bool secret,
                  std::function<bool(const std::string&)> accepts);
    void applyEnvironment();

    std::map<std::string, Entry> m_entries;
};
