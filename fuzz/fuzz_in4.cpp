// SPDX-License-Identifier: MIT
// Settings files: any bytes decode or fail with 62, and what decodes writes back to bytes that
// decode to the same record.
#include "core/OptionInfo.h"
#include "core/RkError.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_in4: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    SettingsCodec::Record record;
    try {
        record = SettingsCodec::decode(bytes);
    } catch (const RkError &e) {
        if (e.number() != RkError::InputPastEnd)
            fault("decoding failed with something other than 62");
        return 0;
    }
    if (size < size_t(SettingsCodec::EmptyTextsSize))
        fault("a record decoded from fewer bytes than the smallest file");
    // Texts that are not code page 932 come back as substitutes once; after that, a record
    // written and read again must be the same record.
    try {
        const SettingsCodec::Record once = SettingsCodec::decode(SettingsCodec::encode(record));
        const SettingsCodec::Record twice = SettingsCodec::decode(SettingsCodec::encode(once));
        if (!(once == twice))
            fault("written and read again, the record changed");
        if (once.DigitCount != 24)
            fault("written count is not 24");
        // The other models' files: 40 digit sets (rk40) and none (the fare monitor).
        for (int cells : {40, 0}) {
            SettingsCodec::Record other = once;
            other.DigitInfo.resize(size_t(cells));
            const SettingsCodec::Record back =
                SettingsCodec::decode(SettingsCodec::encode(other), cells);
            other.DigitCount = int16_t(cells);
            if (!(back == other))
                fault("a model's record did not come back");
        }
    } catch (const RkError &e) {
        // A text of 0xFFFF bytes may grow when substitutes are written for bytes it could not read.
        if (e.number() != RkError::Overflow)
            fault("writing a decoded record failed unexpectedly");
    }
    return 0;
}
