// The persistent key-value store: bool, int and double under string keys, flushed atomically.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/resources/Plist.h"

namespace moth {

class Store {
public:
    // How many copies of damaged files are kept beside the store at most (".corrupt",
    // ".corrupt.2", ...); a fault past that replaces the newest copy, never the first.
    static constexpr int kMaxCorruptCopies = 5;

    // Loads `path` if it exists. A file that is not a plist dictionary at all, or not a
    // regular file (a FIFO, a device, a directory), is set aside under the first free
    // ".corrupt" name, reported once on stderr, and the store starts empty. Within a readable
    // dictionary only the entries that do not read (a number past 64 bits, nesting too deep,
    // a type the store does not keep) are left out, each said once; the rest are kept. A file
    // damaged part way (cut short by a crash, larger than the read limit) keeps every whole
    // entry before the damage: the damaged file is set aside as above, said once, and what
    // was kept is saved at once. A key that is there twice keeps its better value when it is
    // a record (see addRecordOrder), else its later one, said once.
    explicit Store(std::string path);

    // Which of two values of a record is the better one.
    enum class Better {
        Later,         // not a record: the later value in the file
        Higher,        // a score, a depth, a highest stage
        Lower,         // a time
        LowerAboveZero // a time where 0 means no record yet
    };
    // Tells every store loaded from now on how the records of a game compare; the first
    // order that answers other than Later for a key decides it.
    static void addRecordOrder(std::function<Better(const std::string& key)> order);

    enum class Kind { Bool, Int, Double };

    bool getBool(const std::string& key) const;     // missing: false
    int getInt(const std::string& key) const;       // missing: 0
    double getDouble(const std::string& key) const; // missing: 0.0
    bool has(const std::string& key) const;
    std::optional<Kind> kindOf(const std::string& key) const;

    // Setters buffer; flush() writes the whole store.
    void setBool(const std::string& key, bool v);
    void setInt(const std::string& key, int v);
    void setDouble(const std::string& key, double v);

    // True when the file now holds every value. A failed write is reported once on stderr
    // and the last good file stays. Inside a batch the write waits for the batch's end.
    bool flush();

    // Groups the flushes of several setters into one write, so a kill cannot keep some of
    // them without the others. Batches nest; the outermost one's end writes once if anything
    // asked for a flush inside it.
    class Batch {
    public:
        explicit Batch(Store& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Store& store_;
    };

    // Empty while saves reach the disk (or before the first write); else why the last one
    // failed, for a notice that progress is not being saved.
    const std::string& lastWriteError() const { return lastWriteError_; }

    const std::string& path() const { return path_; }
    // Writes attempted so far, failed ones included: lets a test see that one action saved once.
    int writeCount() const { return writeCount_; }

    // Moves whatever is at `path` aside under its first free ".corrupt" name and returns one
    // sentence saying what happened ("kept as X" or "could not be moved aside: why").
    static std::string setAside(const std::string& path);

private:
    using Entry = std::variant<bool, int, double>;
    bool write();
    static Better betterOf(const std::string& key);
    const plist::Value& chooseAmongDoubled(const std::string& key,
                                           const std::vector<plist::Value>& all) const;

    std::string path_;
    std::map<std::string, Entry> values_;
    // Entries of types the store does not keep: written back untouched, never read.
    std::map<std::string, plist::Value> foreign_;
    bool reportedWriteFailure_ = false;
    bool reportedLinkReplaced_ = false;
    std::string lastWriteError_;
    int batchDepth_ = 0;
    bool flushPending_ = false;
    int writeCount_ = 0;
};

} // namespace moth
