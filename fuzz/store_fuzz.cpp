// Fuzzes the store loader: any store.plist loads (or is moved aside) and what was loaded saves
// and loads back to the same file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "engine/resources/AtomicFile.h"
#include "engine/resources/Store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = FuzzScratch::data() + "/store.plist";
    FuzzScratch::write(path, data, size);
    moth::Store store(path);
    for (const char* key : {"FirstKey", "BestScore", "BestTime", "LifeKey", "TotalCoinKey", ""}) {
        (void)store.getBool(key);
        (void)store.getInt(key);
        (void)store.getDouble(key);
    }
    // What the store holds survives a save and a load unchanged.
    FUZZ_CHECK(store.flush());
    std::string saved;
    FUZZ_CHECK(moth::readWholeFile(path, saved));
    moth::Store reloaded(path);
    FUZZ_CHECK(reloaded.flush());
    std::string savedAgain;
    FUZZ_CHECK(moth::readWholeFile(path, savedAgain));
    FUZZ_CHECK(saved == savedAgain);
    return 0;
}
