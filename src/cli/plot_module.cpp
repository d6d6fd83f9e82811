// SPDX-License-Identifier: MIT
// The runner's painting module: a GUI application on demand, a QPainter
// canvas and the PNG encoder.
#include "cli/plot_module.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "qt/gui/qpainter_plot_canvas.h"

namespace {

std::unique_ptr<QGuiApplication> g_application;

// Standard error carries the message boxes, one a line; the toolkit's own
// notes (such as a missing runtime folder) would be mistaken for them.
void KeepToolkitNotesQuiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stderr, "vellum-cli: %s\n", text.toLocal8Bit().constData());
    }
}

// Fonts and painting need a GUI application; without a display it runs on
// the offscreen platform.
void StartApplication() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    qInstallMessageHandler(KeepToolkitNotesQuiet);
    static int argc = 1;
    static char name[] = "vellum-cli";
    static char* argv[] = {name, nullptr};
    g_application = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool VellumRenderPlotPng(
    int width, int height, vellum::PlotPaintFunction paint, void* context,
    std::vector<std::uint8_t>* png) {
    StartApplication();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return false;
    }
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        vellum::QPainterPlotCanvas canvas(painter);
        paint(context, canvas);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return false;
    }
    png->assign(bytes.begin(), bytes.end());
    return true;
}

extern "C" __attribute__((visibility("default"))) void VellumEndPlotPainting() {
    g_application.reset();
}
