// SPDX-License-Identifier: MIT
#include "decoder_cases.h"

std::vector<DecoderCase> TgaCases() {
    std::vector<DecoderCase> cases;
    {  // 24 bits, bottom row first, with an image ID to skip
        TgaFile f;
        f.id = "hello";
        f.pixels = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16};
        cases.push_back(Loads("TrueColourBottomUp", f.Build(), 2, 2,
                              {{0, 0, 11, 12, 13, 255}, {1, 1, 4, 5, 6, 255}}));
        f.descriptor = 0x10;  // right to left
        cases.push_back(Loads("RightToLeft", f.Build(), 2, 2, {{0, 0, 14, 15, 16, 255}}));
    }
    {  // 32 bits, top row first, 8 alpha bits: the alpha is kept
        TgaFile f;
        f.bits = 32, f.width = 1, f.height = 2, f.descriptor = 0x28;
        f.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
        cases.push_back(Loads("TrueColour32WithAlpha", f.Build(), 1, 2,
                              {{0, 0, 1, 2, 3, 4}, {0, 1, 5, 6, 7, 8}}, true));
        f.descriptor = 0x20;  // no alpha bits: the fourth byte is 255
        cases.push_back(Loads("TrueColour32NoAlpha", f.Build(), 1, 2, {{0, 0, 1, 2, 3, 255}}));
    }
    {  // 16 bits: 5 bits each of red, green, blue
        TgaFile f;
        f.bits = 16, f.width = 2, f.height = 1;
        AppendLe16(f.pixels, 0x7C00);
        AppendLe16(f.pixels, 0x0210);
        cases.push_back(Loads("TrueColour16", f.Build(), 2, 1,
                              {{0, 0, 0, 0, 255, 255}, {1, 0, 132, 132, 0, 255}}));
    }
    {  // 8-bit indices into a 24-bit map that starts at index 1
        TgaFile f;
        f.mapType = 1, f.type = 1, f.mapFirst = 1, f.mapLength = 2, f.mapBits = 24, f.bits = 8;
        f.width = 2, f.height = 1;
        f.map = {10, 20, 30, 40, 50, 60};
        f.pixels = {2, 1};
        cases.push_back(Loads("ColourMapped", f.Build(), 2, 1,
                              {{0, 0, 40, 50, 60, 255}, {1, 0, 10, 20, 30, 255}}));
        f.pixels = {2, 3};
        cases.push_back(Refused("IndexOutsideMap", f.Build(),
                                "pixel (1, 0) uses colour 3, which the colour map does not hold"));
        f.mapType = 0, f.map.clear();
        cases.push_back(Refused("NoColourMap", f.Build(), "the file has no colour map"));
    }
    {  // grey, run-length coded: a run of 3 crosses into the next row, then 1 raw
        TgaFile f;
        f.type = 11, f.bits = 8, f.descriptor = 0x20;
        f.pixels = {0x82, 50, 0x00, 90};
        cases.push_back(
            Loads("GreyRunLength", f.Build(), 2, 2,
                  {{0, 0, 50, 50, 50, 255}, {0, 1, 50, 50, 50, 255}, {1, 1, 90, 90, 90, 255}}));
        f.pixels = {0x84, 50};
        cases.push_back(Refused("PacketPastLastPixel", f.Build(),
                                "a run-length packet goes past the last pixel"));
        f.width = 1000, f.height = 1000;
        cases.push_back(Refused("TooShortForRunLength", f.Build(),
                                "the file is too short for 1000 x 1000 pixels"));
    }
    {
        TgaFile f;
        f.pixels = {1, 2, 3, 4, 5, 6, 7};
        cases.push_back(Refused("EndsEarly", f.Build(), "the file ends after 1 of 2 rows"));
        f.type = 0;
        cases.push_back(Refused("NoImage", f.Build(), "the image type 0 is not one I read"));
        f.type = 3, f.bits = 16;
        cases.push_back(
            Refused("GreyOf16Bits", f.Build(), "16 bits a pixel do not fit image type 3"));
        f.type = 2, f.bits = 24, f.width = 65535, f.height = 65535;
        cases.push_back(Refused("Huge", f.Build(),
                                "the picture is too large (65535 x 65535 pixels; at most 65535 on "
                                "a side and 268435456 in all)"));
    }
    return cases;
}
