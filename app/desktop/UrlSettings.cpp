// Link settings: parsing, the http/https rule and percent-encoding.
#include "UrlSettings.h"

#include "engine/resources/AtomicFile.h"

#include <cstdio>
#include <sstream>

namespace {

// Built once on first use. Its key set decides which keys load() accepts, and defaultFileText()
// looks up each entry of keys() here with at(), so a key added there but not here would throw
// std::out_of_range.
const std::map<std::string, std::string>& defaults() {
    static const std::map<std::string, std::string> d = {
        {"facebook", "https://www.facebook.com/sharer/sharer.php?quote={text}"},
        {"twitter", "https://twitter.com/intent/tweet?text={text}"},
        {"line", "https://social-plugins.line.me/lineit/share?text={text}"},
        {"review", "https://play.google.com/store/apps/details?id=com.velmoth.game"},
        {"myURL", "https://play.google.com/store/apps/developer?id=Velmoth"},
        {"openURL", "https://play.google.com/store/apps/developer?id=Velmoth"},
    };
    return d;
}

// Stripping '\r' lets a file with CRLF line ends work, since std::getline cuts only at '\n'. A
// string of blanks alone gives an empty one.
std::string trim(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

} // namespace

// A vector beside the map because its order is the order of lines in the written file; the map
// would sort them by name.
const std::vector<std::string>& UrlSettings::keys() {
    static const std::vector<std::string> k = {"facebook", "twitter", "line",
                                               "review",   "myURL",   "openURL"};
    return k;
}

UrlSettings::UrlSettings() : urls_(defaults()) {}

bool UrlSettings::isWebUrl(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8)) lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    std::size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else
        return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false; // a host is needed
    // Unsigned matters: as negative chars, UTF-8 bytes from 0x80 up would count as below 0x20 and
    // be refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false; // no spaces or control characters
    return true;
}

// Works byte by byte, so a UTF-8 letter becomes several triples: "é" (C3 A9) gives "%C3%A9", and a
// space gives "%20".
std::string UrlSettings::urlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Lays accepted lines over what urls_ already holds: keys not named keep their address, and the
// last valid line for a repeated key wins. A bad line costs only itself.
void UrlSettings::load(const std::string& text, std::vector<std::string>& warnings) {
    std::istringstream in(text);
    std::string line;
    // Counting in the loop header keeps n right across every continue, so warnings give the line
    // number an editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Only the first '=' splits, so the ones in an address's query, as in "?text={text}", stay
        // in the value.
        const std::size_t eq = t.find('=');
        const std::string where = std::string(kFileName) + " line " + std::to_string(n) + ": ";
        if (eq == std::string::npos) {
            warnings.push_back(where + "not a 'key = address' line; ignored");
            continue;
        }
        const std::string key = trim(t.substr(0, eq));
        const std::string value = trim(t.substr(eq + 1));
        if (!defaults().count(key)) {
            warnings.push_back(where + "unknown key '" + key + "'; ignored");
            continue;
        }
        if (!isWebUrl(value)) {
            warnings.push_back(where + key + ": only http and https addresses are opened; '" +
                               value + "' refused, the default kept");
            continue;
        }
        urls_[key] = value;
    }
}

std::string UrlSettings::defaultFileText() {
    std::string s = "# Pages velmoth opens in the browser. Only http and https addresses are\n"
                    "# opened. In the share pages, {text} stands for the share message.\n";
    for (const std::string& k : keys()) s += k + " = " + defaults().at(k) + "\n";
    return s;
}

// Leaves urls_ as it was unless the file is read and has content. An empty dir gives a path
// relative to the working directory.
void UrlSettings::loadFromDirectory(const std::string& dir) {
    std::string path = dir;
    if (!path.empty() && path.back() != '/') path += '/';
    path += kFileName;
    // A file to edit by hand, made on the first start (or again when a full disk left it
    // empty); written atomically so a failure leaves no empty file that would stay.
    auto writeDefaults = [&] {
        std::string error;
        if (!moth::writeFileAtomic(path, defaultFileText(), &error))
            std::fprintf(stderr, "velmoth: %s: %s; the built-in links are used\n", kFileName,
                         error.c_str());
    };
    const moth::PathKind kind = moth::pathKind(path);
    if (kind == moth::PathKind::Missing) {
        writeDefaults();
        return;
    }
    std::string text, why;
    // Links are a few lines; anything near this is not a links file.
    constexpr std::size_t kMaxLinksBytes = 64u << 10;
    // Unlike a missing or blank file, one that can't be read is not replaced by the defaults, so a
    // player's edits stay on disk.
    if (!moth::readWholeFile(path, text, &why, kMaxLinksBytes)) {
        std::fprintf(stderr, "velmoth: %s is unreadable (%s); the built-in links are used\n",
                     kFileName, why.c_str());
        return;
    }
    // A file holding only '#' lines is not blank: it goes through load(), changes nothing and is
    // left alone.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        std::fprintf(stderr, "velmoth: %s is empty; the built-in links are used and written\n",
                     kFileName);
        writeDefaults();
        return;
    }
    std::vector<std::string> warnings;
    load(text, warnings);
    for (const std::string& w : warnings) std::fprintf(stderr, "velmoth: %s\n", w.c_str());
}

std::string UrlSettings::urlFor(const std::string& key, const std::string& shareText) const {
    auto it = urls_.find(key);
    if (it == urls_.end()) return {};
    std::string url = it->second;
    const std::string encoded = urlEncode(shareText);
    // Searching from the start again ends because urlEncode turns braces into %7B and %7D, so a
    // message containing "{text}" can't bring the placeholder back. An empty message just removes
    // it.
    for (std::size_t p; (p = url.find("{text}")) != std::string::npos;) url.replace(p, 6, encoded);
    return url;
}
