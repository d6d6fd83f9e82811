// SPDX-License-Identifier: MIT
#include "core/picture/codecs/signatures.h"
#include "decoder_cases.h"

namespace {

// The header palette's entry i is red 10i, green 10i + 1, blue 10i + 2; the
// end palette's entry i is red i, green 255 - i, blue i / 2.
void AddLoads(std::vector<DecoderCase>& cases) {
    {  // black and white, 10 wide in 2 bytes a line
        PcxFile f;
        f.bits = 1, f.xMax = 9, f.yMax = 1;
        f.data = PcxRunLength({0b10000000, 0b01000000, 0xFF, 0xC0});
        cases.push_back(Loads("Mono", f.Build(), 10, 2,
                              {{0, 0, 255, 255, 255, 255},
                               {1, 0, 0, 0, 0, 255},
                               {9, 0, 255, 255, 255, 255},
                               {5, 1, 255, 255, 255, 255}}));
    }
    {  // 1 bit in 4 planes: indices 5, 10, 15 into the header palette
        PcxFile f;
        f.bits = 1, f.planes = 4, f.xMax = 2;
        f.data = PcxRunLength({0b10100000, 0, 0b01100000, 0, 0b10100000, 0, 0b01100000, 0});
        cases.push_back(Loads(
            "SixteenColourPlanes", f.Build(), 3, 1,
            {{0, 0, 52, 51, 50, 255}, {1, 0, 102, 101, 100, 255}, {2, 0, 152, 151, 150, 255}}));
    }
    {  // 1 bit in 2 planes: indices 3, 2
        PcxFile f;
        f.bits = 1, f.planes = 2, f.xMax = 1;
        f.data = PcxRunLength({0x80, 0, 0xC0, 0});
        cases.push_back(Loads("FourColourPlanes", f.Build(), 2, 1,
                              {{0, 0, 32, 31, 30, 255}, {1, 0, 22, 21, 20, 255}}));
    }
    {  // 2 bits in one plane: indices 3, 2, 1
        PcxFile f;
        f.bits = 2, f.xMax = 2;
        f.data = PcxRunLength({0b11100100, 0});
        cases.push_back(
            Loads("TwoBits", f.Build(), 3, 1,
                  {{0, 0, 32, 31, 30, 255}, {1, 0, 22, 21, 20, 255}, {2, 0, 12, 11, 10, 255}}));
    }
    {  // 4 bits in one plane: indices 15, 1, 7
        PcxFile f;
        f.bits = 4, f.xMax = 2;
        f.data = PcxRunLength({0xF1, 0x70});
        cases.push_back(
            Loads("FourBits", f.Build(), 3, 1,
                  {{0, 0, 152, 151, 150, 255}, {1, 0, 12, 11, 10, 255}, {2, 0, 72, 71, 70, 255}}));
    }
    {  // 8 bits, odd width in 4 bytes a line, the palette at the end
        PcxFile f;
        f.xMax = 2, f.yMax = 1, f.bytesPerLine = 4, f.endPalette = true;
        f.data = PcxRunLength({1, 2, 3, 0, 200, 200, 200, 200});
        cases.push_back(
            Loads("EightBitsOddWidth", f.Build(), 3, 2,
                  {{0, 0, 0, 254, 1, 255}, {2, 0, 1, 252, 3, 255}, {2, 1, 100, 55, 200, 255}}));
    }
    {  // one run fills both lines
        PcxFile f;
        f.xMax = 1, f.yMax = 1, f.endPalette = true;
        f.data = {0xC4, 7};
        cases.push_back(Loads("RunAcrossLines", f.Build(), 2, 2,
                              {{0, 0, 3, 248, 7, 255}, {1, 1, 3, 248, 7, 255}}));
    }
    {  // 24 bits in three planes, odd width, a window away from the origin
        PcxFile f;
        f.planes = 3, f.bytesPerLine = 4, f.xMin = 10, f.xMax = 12, f.yMin = 7, f.yMax = 7;
        f.data = PcxRunLength({10, 11, 12, 0, 20, 21, 22, 0, 30, 31, 32, 0});
        cases.push_back(
            Loads("Rgb24Planes", f.Build(), 3, 1,
                  {{0, 0, 30, 20, 10, 255}, {1, 0, 31, 21, 11, 255}, {2, 0, 32, 22, 12, 255}}));
        f.planes = 4;  // a fourth plane is read past, not used
        f.data = PcxRunLength({10, 11, 12, 0, 20, 21, 22, 0, 30, 31, 32, 0, 1, 2, 3, 0});
        cases.push_back(Loads("Rgb24FourPlanes", f.Build(), 3, 1, {{2, 0, 32, 22, 12, 255}}));
    }
}

// Each refusal changes one thing in a good 2 x 2 file of 8 bits.
void AddRefusals(std::vector<DecoderCase>& cases) {
    auto add = [&](const char* name, auto change, std::string reason) {
        PcxFile f;  // four bytes of data, the palette at the end
        f.xMax = 1, f.yMax = 1, f.endPalette = true, f.data = {1, 2, 3, 4};
        change(f);
        cases.push_back(Refused(name, f.Build(), std::move(reason)));
    };
    add(
        "WidthBeyondBytesPerLine", [](PcxFile& f) { f.xMax = 9, f.bytesPerLine = 4; },
        "10 pixels of 8 bits do not fit in 4 bytes a line");
    add(
        "MaxBelowMin", [](PcxFile& f) { f.xMin = 5, f.xMax = 4; },
        "the picture window (5, 0) to (4, 1) is empty");
    add(
        "Huge", [](PcxFile& f) { f.xMax = 65534, f.yMax = 65534, f.bytesPerLine = 65535; },
        "the picture is too large (65535 x 65535 pixels; at most 65535 on a side and "
        "268435456 in all)");
    add(
        "RunCrossesEndOfFile",
        [](PcxFile& f) {
            f.data = {1, 2, 3, 0xC5};
        },
        "a run crosses the end of the file");
    add(
        "EndsEarly",
        [](PcxFile& f) {
            f.data = {1, 2, 3};
        },
        "the file ends after 1 of 2 rows");
    add(
        "NoPaletteMarker", [](PcxFile& f) { f.endPaletteMarker = 0x0B; },
        "the 256-colour palette marker is missing");
    add(
        "ShorterThanPalette", [](PcxFile& f) { f.endPalette = false; },
        "the file is shorter than its 256-colour palette");
    add(
        "Encoding0", [](PcxFile& f) { f.encoding = 0; },
        "the encoding 0 is not the run-length coding (1)");
    add(
        "Encoding2", [](PcxFile& f) { f.encoding = 2; },
        "the encoding 2 is not the run-length coding (1)");
    add(
        "Bits3", [](PcxFile& f) { f.bits = 3; }, "3 bits per plane is not a PCX depth");
    add(
        "Bits16", [](PcxFile& f) { f.bits = 16; }, "16 bits per plane is not a PCX depth");
    add(
        "Planes0", [](PcxFile& f) { f.planes = 0; }, "the plane count 0 is not 1 to 4");
    add(
        "Planes5", [](PcxFile& f) { f.planes = 5; }, "the plane count 5 is not 1 to 4");
    add(
        "TwoBitsInThreePlanes", [](PcxFile& f) { f.bits = 2, f.planes = 3; },
        "2 bits in 3 planes is not a PCX layout");
    add(
        "EightBitsInTwoPlanes", [](PcxFile& f) { f.planes = 2; },
        "8 bits in 2 planes is not a PCX layout");
    cases.push_back(Refused("HeaderShorterThan128Bytes", {kPcxMaker, 5, kPcxRunLengthEncoding, 8},
                            "the file ends inside its 128-byte header"));
}

}  // namespace

std::vector<DecoderCase> PcxCases() {
    std::vector<DecoderCase> cases;
    AddLoads(cases);
    AddRefusals(cases);
    return cases;
}
