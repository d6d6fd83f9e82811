// SPDX-License-Identifier: MIT
#include <string_view>

#include "core/picture/codecs/signatures.h"
#include "decoder_cases.h"

namespace {

// A grey map: its signature, then the rest of the file as text.
Bytes Pgm(std::string_view signature, std::string_view rest) {
    // The text is appended as raw bytes, so escapes such as \x01 become binary samples.
    Bytes file = FromSignature(signature);
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

Bytes Binary(std::string_view rest) {
    return Pgm(kPgmBinarySignature, rest);
}

Bytes Plain(std::string_view rest) {
    return Pgm(kPgmPlainSignature, rest);
}

}  // namespace

std::vector<DecoderCase> PgmCases() {
    // A maximum above 255 makes samples two bytes, high byte first: 0x03E8 is 1000, giving 255,
    // and 0x01F4 is 500, scaled to 128 from 127.5.
    Bytes sixteen = Binary(" 2 1 1000\n");
    Append(sixteen, {0x03, 0xE8, 0x01, 0xF4});  // 1000 and 500 of 1000
    // The comment line is skipped. In the plain case, 2 of a maximum of 4 scales to 128, and 65536
    // is refused as a bad header, the same reason as no header at all.
    return {
        Loads("Binary", Binary("\n# a comment\n2 2\n255\n\x01\x02\x03\x04"), 2, 2,
              {{0, 0, 1, 1, 1, 255}, {1, 1, 4, 4, 4, 255}}),
        Loads("BinaryTwoByteSamples", sixteen, 2, 1,
              {{0, 0, 255, 255, 255, 255}, {1, 0, 128, 128, 128, 255}}),
        Loads("Plain", Plain(" 3 1 4\n0 2 4"), 3, 1,
              {{0, 0, 0, 0, 0, 255}, {1, 0, 128, 128, 128, 255}, {2, 0, 255, 255, 255, 255}}),
        Refused("SampleAboveMaximum", Plain(" 1 1 4\n5 "), "the sample 5 is above the maximum 4"),
        Refused("PlainMissingSamples", Plain(" 2 1 4\n1 x"), "row 1 of 1 is missing samples"),
        Refused("BinaryEndsEarly", Binary(" 2 3 255\n\x01\x02\x03"),
                "the file ends after 1 of 3 rows"),
        Refused("MaximumZero", Binary(" 1 1 0\n\x01"), "the maximum sample value is 0"),
        Refused("MaximumTooLarge", Binary(" 1 1 65536\n\x01"),
                "the header is not width, height and a maximum of at most 65535"),
        Refused("NoHeader", Binary(""),
                "the header is not width, height and a maximum of at most 65535"),
        Refused("Huge", Binary(" 100000 100000 255\n"),
                "the picture is too large (100000 x 100000 pixels; at most 65535 on a side and "
                "268435456 in all)"),
    };
}
