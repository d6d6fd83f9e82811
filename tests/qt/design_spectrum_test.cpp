// SPDX-License-Identifier: MIT
// The picture's spectrum on the designer's plot: the core's figures, before
// and after what Apply would make, following the picture and the toggles.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>
#include <cmath>

#include "core/analysis/picture_spectrum.h"
#include "core/picture/codecs/codec.h"
#include "core/picture/picture_files.h"
#include "logic/app/control_ids.h"
#include "main_dialog_fixture.h"
#include "qt/widgets/design_spectrum.h"
#include "qt/widgets/design_window.h"
#include "qt/widgets/response_view.h"
#include "support/temp_dir.h"

namespace vellum {

namespace {

// Stripes at a quarter of the sample rate along the rows over a slope.
FileBytes StripedPictureBmp() {
    Bitmap bitmap;
    bitmap.Create(300, 40, 32, false);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 300; ++x) {
            std::uint8_t* pixel = bitmap.GetRowTable()[y] + 4 * x;
            const int stripe = (x % 4 == 0) ? 40 : (x % 4 == 2 ? -40 : 0);
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<std::uint8_t>(100 + x / 4 + y + stripe + 10 * c);
            }
        }
    }
    return EncodePicture(EncodeBmp, bitmap);
}

// 10 log10 of the mean power of the three planes, and the largest value.
std::vector<double> MeanDecibels(const Bitmap& picture, double& top) {
    const bool all[3] = {true, true, true};
    PictureSpectrum spectrum;
    EXPECT_TRUE(ComputePictureSpectrum(picture, ColorMatrix::kRgb, true, all, spectrum));
    std::vector<double> decibels;
    top = -INFINITY;
    for (double power : MeanPower(spectrum, all)) {
        decibels.push_back(PowerToDecibels(power));
        top = std::max(top, decibels.back());
    }
    return decibels;
}

class DesignSpectrumTest : public MainDialogFixture {
  protected:
    void WaitForCurves(DesignWindow& window, std::size_t count) {
        QTRY_VERIFY_WITH_TIMEOUT(window.Response()->SpectrumCurves().size() == count &&
                                     !window.findChild<DesignSpectrum*>()->Feed()->IsBusy(),
                                 10000);
    }
    TempDir m_dir;
};

TEST_F(DesignSpectrumTest, BeforeAndAfterFollowThePictureAndTheToggles) {
    m_prompter->answers = {m_dir.Write("stripes.bmp", StripedPictureBmp()),
                           m_dir.Write("smooth.txt", "0.25\n0.5\n0.25\n")};
    Click(kIdLoadPicture);
    Click(kIdSelectFilter);
    DesignWindow window(m_ui, &m_dialog);
    window.show();
    // The loaded filter makes the preview, as it makes Apply.
    window.findChild<QCheckBox*>("preview-on-picture")->setChecked(false);
    window.Settle();
    auto* toggle = window.findChild<QCheckBox*>("picture-spectrum");
    auto* perChannel = window.findChild<QCheckBox*>("spectrum-per-channel");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(perChannel->isEnabled());
    toggle->setChecked(true);
    WaitForCurves(window, 2);

    double top = 0;
    const std::vector<double> before = MeanDecibels(m_dialog.GetPicture(), top);
    const std::vector<SpectrumCurve> curves = window.Response()->SpectrumCurves();
    EXPECT_EQ(curves[0].name, "Picture before");
    EXPECT_EQ(curves[1].name, "Picture after");
    ASSERT_EQ(curves[0].decibels.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(curves[0].decibels[k], before[k] - top) << k;
    }
    // The stripes' peak at bin 64 of 256, which the smoothing filter halves
    // (its gain at a quarter of the sample rate is 0.5: 6 dB less power).
    EXPECT_GT(curves[0].decibels[64], curves[0].decibels[60] + 20);
    EXPECT_LT(curves[1].decibels[64], curves[0].decibels[64] - 5);

    // "After" is the spectrum of what Apply makes, with the same shift.
    Click(kIdApplyFilter);
    double unused = 0;
    const std::vector<double> applied = MeanDecibels(m_dialog.GetPicture(), unused);
    for (std::size_t k = 0; k < applied.size(); ++k) {
        EXPECT_EQ(curves[1].decibels[k], applied[k] - top) << k;
    }
    // The picture changed: its new spectrum is "before" now.
    WaitForCurves(window, 2);
    EXPECT_EQ(window.Response()->SpectrumCurves()[0].decibels[64],
              applied[64] - *std::max_element(applied.begin(), applied.end()));

    perChannel->setChecked(true);
    WaitForCurves(window, 6);
    EXPECT_EQ(window.Response()->SpectrumCurves()[0].name, "R before");
    toggle->setChecked(false);
    EXPECT_TRUE(window.Response()->SpectrumCurves().empty());
}

}  // namespace

}  // namespace vellum
