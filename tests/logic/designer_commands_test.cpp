// SPDX-License-Identifier: MIT
// The designer's commands with the main dialog in memory: the design drives
// the preview exactly as Use and Apply Filter would, Use and Save As, the
// proposed name and the kept settings.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "core/filter/filter_engine.h"
#include "logic/app/registry_key.h"
#include "logic/design/design_names.h"
#include "logic/design/design_worker.h"
#include "logic/design/designer_commands.h"
#include "logic/picture/picture_window.h"
#include "support/dialog_session.h"

namespace vellum {

namespace {

DesignParams Design(const std::string& text) {
    DesignParams params;
    std::string why;
    EXPECT_TRUE(ParseDesign(text, params, why)) << why;
    return params;
}

class DesignerCommandsTest : public DialogSession {
  protected:
    // The whole picture as the preview shows it now.
    std::vector<std::uint8_t> PreviewPixels() {
        const Bitmap& picture = m_dialog.GetPicture();
        const int w = picture.GetWidth();
        const int h = picture.GetHeight();
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
        EXPECT_TRUE(m_dialog.GetPreviewEngine()->PreviewFIR(m_dialog.GetFilterSettings(),
                                                            {0, 0, w, h}, out.data(), w * 4));
        return out;
    }
    std::vector<std::string>& PictureLog() { return m_ui.OpenPictureWindow()->log; }

    DesignerCommands m_commands{m_ui, &m_dialog};
};

struct PreviewCase {
    const char* design;
    bool yuv;
    int channelOff;  // a channel switch clicked off, or -1
    bool vertical;
    bool erase;
    int originalPos;  // track bar positions
    int filteredPos;
};

TEST_F(DesignerCommandsTest, PreviewEqualsUseThenApplyByteForByte) {
    const PreviewCase cases[] = {
        {"lowpass:taps=31,cutoff=0.03,window=hamming", false, -1, false, false, 0, 20},
        {"highpass:taps=15,cutoff=0.2,window=kaiser,beta=6.5", true, -1, true, false, 0, 20},
        {"bandpass:taps=21,low=0.1,high=0.3,window=blackman", false, 1, false, true, 4, 17},
        {"equiripple:taps=41,bands=0/0.1/0.2/0.5,gains=1/0,weights=1/10", true, 0, false, false, 6,
         -13},
        {"kaiser-lowpass:pass=0.1,stop=0.2,atten=50", false, 2, true, true, 0, 20},
        {"unsharp:sigma=1.5,amount=0.8", true, 2, true, false, 10, 30},
        {"gaussian:sigma=0.8,taps=5", false, -1, false, false, 20, -20},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.design);
        LoadPicture(WriteTestPicture("picture.bmp", 37, 23));
        Click(c.yuv ? kIdYuv : kIdRgb);
        if (c.channelOff >= 0) {
            Click((c.yuv ? kIdChannelY : kIdChannelR) + c.channelOff);
        }
        Click(c.vertical ? kIdVertical : kIdHorizontal);
        if (c.erase) {
            Click(kIdEraseUnchecked);
        }
        m_main.MoveTrack(kIdOriginalTrack, c.originalPos);
        m_main.MoveTrack(kIdFilteredTrack, c.filteredPos);

        const int loadedLength = m_dialog.GetFilterSpec().GetLength();
        m_commands.OnOpen();
        m_commands.Redesign(Design(c.design));
        ASSERT_TRUE(m_commands.HasDesign()) << m_commands.Why();
        ASSERT_TRUE(m_dialog.GetDesignPreview().has_value());
        const std::vector<std::uint8_t> preview = PreviewPixels();
        // Nothing was loaded on the way.
        EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), loadedLength);

        const std::string file = m_dir.File("design.txt");
        m_ui.Answer(file);
        m_commands.Use();
        ASSERT_EQ(m_dialog.GetFilterSpec().GetLength(),
                  static_cast<int>(m_commands.Filter().taps.size()));
        Click(kIdApplyFilter);
        EXPECT_EQ(Pixels(m_dialog.GetPicture()), preview);
        EXPECT_TRUE(Messages().empty());

        m_commands.OnClose();
        if (c.erase) {
            Click(kIdEraseUnchecked);
        }
        if (c.channelOff >= 0) {
            Click((c.yuv ? kIdChannelY : kIdChannelR) + c.channelOff);
        }
    }
}

TEST_F(DesignerCommandsTest, TheDesignDrivesThePreviewOnlyWhileOpenAndSwitchedOn) {
    LoadPicture(WriteTestPicture("picture.bmp"));
    SelectFilter(WriteFilter("smooth.txt", "0.25\n0.5\n0.25\n"));
    const std::vector<double> loaded = {0.25, 0.5, 0.25};
    EXPECT_EQ(m_dialog.DescribePreview(), "filter smooth.txt");

    // Opening turns the picture's preview on and hands it the design.
    PictureLog().clear();
    m_commands.Redesign(Design("lowpass:taps=31,cutoff=0.03,window=hamming"));
    EXPECT_FALSE(m_dialog.GetDesignPreview().has_value());  // not open yet
    m_commands.OnOpen();
    EXPECT_EQ(PictureLog(), (std::vector<std::string>{"show preview", "preview settings"}));
    EXPECT_EQ(m_dialog.GetFilterSettings().coefficients, m_commands.Filter().taps);
    EXPECT_EQ(m_dialog.DescribePreview(), "designer, Low-pass 31 taps");

    // Every change reaches the preview; the loaded filter and its labels stay.
    m_commands.Redesign(Design("equiripple:taps=201,bands=0/0.1/0.12/0.5,gains=1/0"));
    EXPECT_EQ(m_dialog.GetFilterSettings().coefficients.size(), 201u);
    EXPECT_EQ(m_dialog.DescribePreview(), "designer, Equiripple 201 taps");
    EXPECT_EQ(Label(kIdFilterLength), "3");
    EXPECT_EQ(std::vector<double>(m_dialog.GetFilterSpec().GetCoefficients(),
                                  m_dialog.GetFilterSpec().GetCoefficients() + 3),
              loaded);

    // A design that cannot be made leaves the last one in the preview.
    m_commands.Redesign(Design("bandpass:taps=31,low=0.4,high=0.3"));
    EXPECT_FALSE(m_commands.HasDesign());
    EXPECT_EQ(m_dialog.GetFilterSettings().coefficients.size(), 201u);

    // The switch off, or the window closed: the loaded filter again.
    m_commands.SetPreviewOnPicture(false);
    EXPECT_EQ(m_dialog.GetFilterSettings().coefficients, loaded);
    m_commands.SetPreviewOnPicture(true);
    EXPECT_EQ(m_dialog.GetFilterSettings().coefficients.size(), 201u);
    PictureLog().clear();
    m_commands.OnClose();
    EXPECT_EQ(m_dialog.GetFilterSettings().coefficients, loaded);
    EXPECT_EQ(m_dialog.DescribePreview(), "filter smooth.txt");
    EXPECT_EQ(PictureLog(), (std::vector<std::string>{"preview settings"}));

    // With the switch off, opening leaves the picture's preview alone.
    m_commands.SetPreviewOnPicture(false);
    PictureLog().clear();
    m_commands.OnOpen();
    EXPECT_TRUE(PictureLog().empty());
    EXPECT_EQ(m_dialog.GetFilterSettings().coefficients, loaded);
}

TEST_F(DesignerCommandsTest, UseProposesTheDesignsNameAndRemembersTheFolder) {
    EXPECT_EQ(DesignFileName(Design("lowpass:taps=31,cutoff=0.03,window=hamming")),
              "lowpass-31-0.03-hamming.txt");
    EXPECT_EQ(DesignFileName(Design("equiripple:taps=41,bands=0/0.1/0.2/0.5,gains=1/0")),
              "equiripple-41-0_0.1_0.2_0.5-1_0-1_1.txt");
    EXPECT_EQ(DesignFileName(Design("gaussian:sigma=1")), "gaussian-1.txt");

    // No default filter name: the bare name.
    m_commands.Redesign(Design("lowpass:taps=31,cutoff=0.03,window=hamming"));
    EXPECT_EQ(m_commands.ProposedName(), "lowpass-31-0.03-hamming.txt");
    // The folder of the default filter name.
    const std::string filters = m_dir.File("filters");
    std::filesystem::create_directory(filters);
    SelectFilter(filters + "/old.txt");
    Messages();  // it does not exist
    m_ui.Answer(std::nullopt);
    m_commands.Use();
    ASSERT_EQ(m_ui.fileRequests.size(), 2u);
    EXPECT_FALSE(m_ui.fileRequests[1].open);
    EXPECT_EQ(m_ui.fileRequests[1].initialName, filters + "/lowpass-31-0.03-hamming.txt");
    EXPECT_EQ(m_ui.fileRequests[1].defaultExtension, ".txt");

    // Save As into another folder: that folder is proposed from then on, in
    // this session and the next, and nothing was selected.
    const std::string elsewhere = m_dir.File("elsewhere");
    std::filesystem::create_directory(elsewhere);
    m_ui.Answer(elsewhere + "/mine.txt");
    m_commands.SaveAs();
    EXPECT_EQ(m_dialog.GetFilterSpec().GetLength(), 0);
    m_commands.Redesign(Design("box:taps=5"));
    EXPECT_EQ(m_commands.ProposedName(), elsewhere + "/box-5.txt");
    DesignerCommands next(m_ui, &m_dialog);
    next.ReadSettings();
    next.Redesign(Design("box:taps=7"));
    EXPECT_EQ(next.ProposedName(), elsewhere + "/box-7.txt");

    // A design that cannot be made is not written: its reason is shown.
    m_commands.Redesign(Design("bandpass:taps=31,low=0.4,high=0.3"));
    m_commands.Use();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"The low edge (0.4) must lie below the high edge (0.3)."}));
    EXPECT_EQ(m_ui.fileRequests.size(), 3u);
}

// The user-interface thread's queue for a worker, and the requests it showed.
struct ShownDesigns {
    std::mutex mutex;
    std::deque<std::function<void()>> posted;
    std::vector<int> shown;

    DesignWorker::Post Post() {
        return [this](std::function<void()> call) {
            std::lock_guard<std::mutex> lock(mutex);
            posted.push_back(std::move(call));
        };
    }
    DesignWorker::Done Done() {
        return [this](std::shared_ptr<const DesignOutcome> outcome) {
            shown.push_back(outcome->request);
        };
    }
    void RunPosted() {
        std::deque<std::function<void()>> calls;
        {
            std::lock_guard<std::mutex> lock(mutex);
            calls.swap(posted);
        }
        for (auto& call : calls) {
            call();
        }
    }
};

TEST(DesignWorker, TheNewestRequestWinsAndOlderOnesNeverArrive) {
    ShownDesigns ui;
    {
        DesignWorker worker(ui.Post(), ui.Done());
        for (int request = 1; request <= 20; ++request) {
            worker.Request("lowpass:taps=" + std::to_string(2 * request + 1) + ",cutoff=0.1",
                           request);
        }
        const std::shared_ptr<const DesignOutcome> last = worker.Settle();
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->request, 20);
        EXPECT_EQ(last->filter.taps.size(), 41u);
        EXPECT_FALSE(worker.IsBusy());
        // The user-interface thread runs what was posted: requests in order, the last one 20.
        ui.RunPosted();
        ASSERT_FALSE(ui.shown.empty());
        EXPECT_TRUE(std::is_sorted(ui.shown.begin(), ui.shown.end()));
        EXPECT_EQ(ui.shown.back(), 20);
        worker.Request("box:taps=5", 21);
        worker.Settle();
    }
    // Posted after the worker is gone: nothing happens.
    const std::size_t before = ui.shown.size();
    ui.RunPosted();
    EXPECT_EQ(ui.shown.size(), before);
}

TEST(DesignWorker, ANewerRequestStopsARunningDesign) {
    // A long design that converges when left alone, then a newer request
    // while it runs: the long one stops within an iteration of its exchange,
    // so the newer outcome comes long before the long design alone would
    // have ended, and it is the only one shown.
    const std::string slow = "equiripple:taps=1001,bands=0/0.2/0.21/0.5,gains=1/0";
    const auto alone = std::chrono::steady_clock::now();
    ASSERT_TRUE(MakeDesignOutcome(slow, 0).ok);
    const auto aloneTime = std::chrono::steady_clock::now() - alone;

    ShownDesigns ui;
    DesignWorker worker(ui.Post(), ui.Done());
    worker.Request(slow, 1);
    std::this_thread::sleep_for(aloneTime / 10);  // well into the long design
    const auto newer = std::chrono::steady_clock::now();
    worker.Request("lowpass:taps=31,cutoff=0.1", 2);
    const std::shared_ptr<const DesignOutcome> last = worker.Settle();
    const auto waited = std::chrono::steady_clock::now() - newer;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->request, 2);
    EXPECT_TRUE(last->ok);
    EXPECT_LT(waited, aloneTime / 2);
    ui.RunPosted();
    EXPECT_EQ(ui.shown, std::vector<int>{2});
}

TEST(DesignOutcome, ACancelledDesignSaysNothingElse) {
    const std::atomic<bool> cancel{true};
    const DesignOutcome outcome =
        MakeDesignOutcome("equiripple:taps=25,bands=0/0.1/0.2/0.5,gains=1/0", 7, &cancel);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.request, 7);
    EXPECT_TRUE(outcome.why.empty());
    EXPECT_TRUE(outcome.filter.taps.empty());
    EXPECT_TRUE(outcome.response.frequency.empty());
}

TEST_F(DesignerCommandsTest, KeepsDesignViewAndSwitchInItsOwnSettings) {
    m_commands.ReadSettings();
    EXPECT_TRUE(m_commands.PreviewOnPicture());  // on at first
    m_commands.Redesign(Design("unsharp:sigma=1.2,amount=0"));
    m_commands.SetViewName("delay");
    m_commands.SetPreviewOnPicture(false);
    m_commands.SaveSettings();

    DesignerCommands next(m_ui, nullptr);
    EXPECT_EQ(FormatDesign(next.ReadSettings()), "unsharp:sigma=1.2,amount=0");
    EXPECT_EQ(next.ViewName(), "delay");
    EXPECT_FALSE(next.PreviewOnPicture());
}

}  // namespace

}  // namespace vellum
