// SPDX-License-Identifier: MIT
#include "qt/widgets/design_spectrum.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <algorithm>
#include <cmath>

#include "logic/app/vellum_dlg.h"
#include "qt/widgets/response_view.h"

namespace vellum {

namespace {

// Muted for the picture as it is, stronger for what Apply would make.
const QColor kBefore(150, 150, 160);
const QColor kAfter(230, 120, 20);
// Row 0 colours the R, G and B curves and row 1 the Y, U and V ones. Show picks the row by the
// colour matrix of the spectra's settings and the column by channel.
const QColor kChannelColours[2][3] = {
    {QColor(210, 60, 60), QColor(40, 160, 60), QColor(60, 90, 220)},     // R G B
    {QColor(110, 110, 110), QColor(40, 140, 200), QColor(200, 60, 160)}  // Y U V
};

// Each power value in decibels, less `shift`. With the largest "before" value as the shift, that
// value lands at 0 dB.
std::vector<double> Decibels(const std::vector<double>& power, double shift) {
    std::vector<double> decibels;
    for (double value : power) {
        decibels.push_back(PowerToDecibels(value) - shift);
    }
    return decibels;
}

}  // namespace

// The toggles are built before the check for a main dialog, so Toggles() always has a row to give.
// Without a dialog m_feed stays null and no handler is connected, which is why Refresh checks for
// the null feed.
DesignSpectrum::DesignSpectrum(ResponseView& response, DesignTarget* target, QObject* parent)
    : QObject(parent), m_response(response) {
    m_toggles = new QWidget;
    auto* row = new QHBoxLayout(m_toggles);
    row->setContentsMargins(0, 0, 0, 0);
    m_on = new QCheckBox("Picture s&pectrum");
    m_on->setObjectName("picture-spectrum");
    m_on->setToolTip(
        "The picture's spectrum along the main dialog's direction, before and after what "
        "Apply would make, its maximum at 0 dB");
    m_perChannel = new QCheckBox("Per chan&nel");
    m_perChannel->setObjectName("spectrum-per-channel");
    // Per channel applies only while the spectrum is on, and the toggled handler below keeps it
    // following m_on.
    m_perChannel->setEnabled(false);
    row->addWidget(m_on);
    row->addWidget(m_perChannel);

    auto* dialog = dynamic_cast<CVellumDlg*>(target);
    if (!dialog) {
        m_on->setEnabled(false);
        return;
    }
    m_feed = std::make_unique<SpectrumFeed>(*dialog);
    // Each result from the feed replaces the last one and is drawn at once.
    connect(m_feed.get(), &SpectrumFeed::Ready, this,
            [this](std::shared_ptr<const PictureSpectra> spectra) {
                m_spectra = std::move(spectra);
                Show();
            });
    // Turned off, the kept spectra are dropped and the curves cleared. Turned on, curves appear
    // only once the feed reports Ready.
    connect(m_on, &QCheckBox::toggled, this, [this](bool on) {
        m_perChannel->setEnabled(on);
        m_feed->SetEnabled(on);
        if (!on) {
            m_spectra.reset();
            Show();
        }
    });
    connect(m_perChannel, &QCheckBox::toggled, this, [this] { Show(); });
}

DesignSpectrum::~DesignSpectrum() = default;

void DesignSpectrum::Refresh() {
    if (m_feed) {
        m_feed->Refresh();
    }
}

void DesignSpectrum::Show() {
    std::vector<SpectrumCurve> curves;
    // An empty list clears the curves. This happens when the spectrum is off, when no spectra have
    // come yet, or when the "before" spectrum is empty.
    if (!m_on->isChecked() || !m_spectra || m_spectra->before.IsEmpty()) {
        m_response.SetSpectrumCurves(curves);
        return;
    }
    const PictureSpectra& spectra = *m_spectra;
    // The checked channels; all three when none is (nothing would change).
    bool channels[3] = {spectra.settings.channelOn[0], spectra.settings.channelOn[1],
                        spectra.settings.channelOn[2]};
    if (!channels[0] && !channels[1] && !channels[2]) {
        channels[0] = channels[1] = channels[2] = true;
    }
    const bool rgb = spectra.settings.matrix == ColorMatrix::kRgb;
    // Gives each curve its channel letter: names[1] is 'G' or 'U'.
    const char* const names = rgb ? "RGB" : "YUV";
    const bool perChannel = m_perChannel->isChecked();

    // One shift for every curve, so "after" falls below "before" where the
    // filter takes power away.
    double top = -INFINITY;
    // The top is taken over the "before" curves that will be drawn: each checked channel's own
    // curve in per-channel mode, otherwise the mean of the checked channels. For example, a peak
    // of -3 dB moves every curve up by 3 dB.
    for (int p = 0; p < 3; ++p) {
        if (!channels[p]) {
            continue;
        }
        const std::vector<double> power =
            perChannel ? spectra.before.power[p] : MeanPower(spectra.before, channels);
        for (double value : power) {
            top = std::max(top, PowerToDecibels(value));
        }
    }
    if (!std::isfinite(top)) {
        top = 0.0;  // a flat picture: nothing above -inf to line up
    }
    // Mean mode adds one curve per spectrum, in kBefore or kAfter colour. Per-channel mode adds
    // one curve per checked channel, named like "G after", dotted before and solid after.
    const auto add = [&](const PictureSpectrum& spectrum, const QString& when, bool after) {
        if (spectrum.IsEmpty()) {
            return;
        }
        if (!perChannel) {
            curves.push_back({"Picture " + when, after ? kAfter : kBefore, Qt::SolidLine,
                              Decibels(MeanPower(spectrum, channels), top)});
            return;
        }
        for (int p = 0; p < 3; ++p) {
            if (channels[p]) {
                curves.push_back({QString(names[p]) + " " + when, kChannelColours[rgb ? 0 : 1][p],
                                  after ? Qt::SolidLine : Qt::DotLine,
                                  Decibels(spectrum.power[p], top)});
            }
        }
    };
    // "before" is added first, so its curves come ahead of the "after" ones in the list. An empty
    // "after" adds none.
    add(spectra.before, "before", false);
    add(spectra.after, "after", true);
    m_response.SetSpectrumCurves(std::move(curves));
}

}  // namespace vellum
