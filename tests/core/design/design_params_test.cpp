// SPDX-License-Identifier: MIT
#include "core/design/design_params.h"

#include <gtest/gtest.h>

namespace vellum {

namespace {

// Each pair is an input text and the form FormatDesign writes for it; the written form must also
// parse back to equal params, so writing loses nothing.
TEST(DesignText, ReadsEveryTypeAndWritesItBack) {
    // The written form spells out the defaults (window, weights).
    const std::pair<const char*, const char*> cases[] = {
        {"lowpass:taps=31,cutoff=0.2", "lowpass:taps=31,cutoff=0.2,window=hamming"},
        {"highpass:cutoff=0.125,taps=7,window=hann", "highpass:taps=7,cutoff=0.125,window=hann"},
        {"bandpass:taps=41,low=0.1,high=0.3,window=kaiser,beta=5",
         "bandpass:taps=41,low=0.1,high=0.3,window=kaiser,beta=5"},
        {"bandstop:taps=41,low=1e-1,high=.3,window=blackman",
         "bandstop:taps=41,low=0.1,high=0.3,window=blackman"},
        {"kaiser-lowpass:pass=0.1,stop=0.2,atten=60", "kaiser-lowpass:pass=0.1,stop=0.2,atten=60"},
        {"kaiser-highpass:pass=0.3,stop=0.2,atten=40",
         "kaiser-highpass:pass=0.3,stop=0.2,atten=40"},
        {"equiripple:taps=25,bands=0/0.1/0.2/0.5,gains=1/0",
         "equiripple:taps=25,bands=0/0.1/0.2/0.5,gains=1/0,weights=1/1"},
        {"equiripple:taps=25,bands=0/0.1/0.2/0.5,gains=1/0,weights=1/10",
         "equiripple:taps=25,bands=0/0.1/0.2/0.5,gains=1/0,weights=1/10"},
        {"box:taps=5", "box:taps=5"},
        {"gaussian:sigma=1.5", "gaussian:sigma=1.5"},
        {"gaussian:sigma=1.5,taps=7", "gaussian:sigma=1.5,taps=7"},
        {"unsharp:sigma=1,amount=0.5", "unsharp:sigma=1,amount=0.5"},
        // Any type may be made integers; a path may hold commas.
        {"lowpass:taps=31,cutoff=0.125,window=hamming,bits=10,fraction=8",
         "lowpass:taps=31,cutoff=0.125,window=hamming,bits=10,fraction=8,rounding=nearest,"
         "keepsum=yes"},
        {"box:keepsum=no,taps=5,rounding=floor,fraction=0,bits=32",
         "box:taps=5,bits=32,fraction=0,rounding=floor,keepsum=no"},
        {"taps:file=a,b.txt,scale=sum", "taps:file=a,b.txt,scale=sum"},
        {"taps:scale=8,file=/x/y=z,c", "taps:file=/x/y=z,c,scale=2^8"},
        {"taps:file=h.coe,scale=1,bits=12,fraction=1",
         "taps:file=h.coe,scale=1,bits=12,fraction=1,rounding=nearest,keepsum=yes"},
        {"taps:file=h.coe,scale=2^1", "taps:file=h.coe,scale=2^1"},
    };
    // The cases show the rules of the written form. Parameters come in a fixed order whatever
    // order they were given in. Numbers such as 1e-1 and .3 come out as 0.1 and 0.3. A bare scale
    // such as 8 comes out as 2^8, while 1 and 2^1 stay as given. A file path keeps its commas and
    // = signs.
    for (const auto& [text, written] : cases) {
        DesignParams params;
        std::string why;
        ASSERT_TRUE(ParseDesign(text, params, why)) << text << ": " << why;
        EXPECT_EQ(FormatDesign(params), written) << text;
        // A fresh params is used for the reparse, so nothing left from the first parse can make
        // the comparison pass.
        DesignParams again;
        ASSERT_TRUE(ParseDesign(FormatDesign(params), again, why)) << why;
        EXPECT_TRUE(again == params) << text;
    }
}

// 0.30000000000000004 is the double just above 0.3, the one 0.1 + 0.2 gives; written with fewer
// digits it would print as 0.3 and parse back to a different value.
TEST(DesignText, KeepsNumbersExactly) {
    DesignParams params;
    std::string why;
    ASSERT_TRUE(ParseDesign("lowpass:taps=9,cutoff=0.30000000000000004", params, why));
    EXPECT_EQ(params.cutoff, 0.30000000000000004);
    // The written cutoff carries the same 17 significant digits the text gave.
    EXPECT_EQ(FormatDesign(params), "lowpass:taps=9,cutoff=0.30000000000000004,window=hamming");
}

// Each expected message only has to appear somewhere within why, so longer messages pass, as with
// the window list that goes on after hann.
TEST(DesignText, RefusesWhatDoesNotParse) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "unknown design type"},
        {"notch:taps=5", "unknown design type \"notch\""},
        {"lowpass", "lowpass needs taps="},
        {"lowpass:taps=31", "lowpass needs cutoff="},
        {"lowpass:taps=31,cutoff=0.2,colour=red", "no parameter \"colour\""},
        {"lowpass:taps=31,cutoff=", "cutoff has no value"},
        {"lowpass:taps=31,cutoff", "cutoff has no value"},
        {"lowpass:taps=31,cutoff=0.2,", "no parameter \"\""},
        {"lowpass:taps=30,cutoff=0.2", "taps must be odd"},
        {"lowpass:taps=31,cutoff=0.2,bits=10", "fixed point needs both bits= and fraction="},
        {"box:taps=3,rounding=zero", "fixed point needs both bits= and fraction="},
        {"box:taps=3,bits=8,fraction=4,rounding=up", "rounding expects nearest, floor or zero"},
        {"box:taps=3,bits=8,fraction=4,keepsum=1", "keepsum expects yes or no"},
        {"box:taps=3,bits=-8,fraction=4", "bits expects a whole number"},
        {"taps:file=x.txt", "taps needs scale="},
        {"taps:file=x.txt,scale=half", "scale expects sum, 1, or a power of two as F or 2^F"},
        {"lowpass:taps=-3,cutoff=0.2", "taps expects an odd whole number"},
        {"lowpass:taps=3.0,cutoff=0.2", "taps expects an odd whole number"},
        {"lowpass:taps=31,cutoff=0.2x", "cutoff expects a number"},
        {"lowpass:taps=31,cutoff=nan", "cutoff expects a number"},
        {"lowpass:taps=31,cutoff=0.2,cutoff=0.3", "cutoff is given twice"},
        {"lowpass:taps=31,cutoff=0.2,window=kaiser", "window=kaiser needs beta="},
        {"lowpass:taps=31,cutoff=0.2,beta=3", "beta goes with window=kaiser only"},
        {"lowpass:taps=31,cutoff=0.2,window=bartlett", "window expects rect, hann"},
        {"bandpass:taps=31,low=0.1", "bandpass needs high="},
        {"kaiser-lowpass:pass=0.1,stop=0.2", "needs atten="},
        {"kaiser-lowpass:pass=0.1,stop=0.2,atten=60,taps=31", "no parameter \"taps\""},
        {"equiripple:taps=25,bands=0/0.1/0.2,gains=1/0", "edges in pairs"},
        {"equiripple:taps=25,bands=0/0.1/0.2/0.5,gains=1", "one gain for each of the 2 bands"},
        {"equiripple:taps=25,bands=0/0.1/0.2/0.5,gains=1/0,weights=1", "one weight for each"},
        {"equiripple:taps=25,bands=0//0.2/0.5,gains=1/0", "bands expects numbers separated by /"},
        {"box:taps=4", "taps must be odd"},
        {"unsharp:sigma=1", "unsharp needs amount="},
    };
    for (const auto& [text, expected] : cases) {
        DesignParams params;
        // No text here gives taps=77, and the 77 must survive every refusal, so even
        // "lowpass:taps=31", whose taps= is valid and whose cutoff= is what is missing, must not
        // store 31.
        params.taps = 77;
        std::string why;
        // The texts cover several ways of giving no value: an empty text, a type with no colon
        // part, cutoff= and a bare cutoff, and a trailing comma, which is read as a parameter with
        // an empty name.
        EXPECT_FALSE(ParseDesign(text, params, why)) << text;
        // rounding= without bits= and fraction= is refused with the same fixed point message as
        // bits= alone, and taps=3.0 and taps=-3 both get the whole-number message.
        EXPECT_NE(why.find(expected), std::string::npos) << text << " gave: " << why;
        EXPECT_EQ(params.taps, 77) << "a refused text changes nothing: " << text;
    }
}

}  // namespace

}  // namespace vellum
