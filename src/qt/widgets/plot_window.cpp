// SPDX-License-Identifier: MIT
#include "qt/widgets/plot_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include "qt/gui/qpainter_plot_canvas.h"
#include "qt/widgets/frame_placement.h"

// The client area inside the sunken edge: white ground, then the plot.
class PlotArea : public QWidget {
  public:
    PlotArea(PlotWindow& window, QWidget* parent) : QWidget(parent), m_window(window) {
        setObjectName("plot-client");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (!m_window.m_events)
            return;
        QPainterPlotCanvas canvas(painter);
        m_window.m_events->OnPaint(canvas);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        update();  // the plot's layout follows the window size: repaint all of it
    }

  private:
    PlotWindow& m_window;
};

PlotWindow::PlotWindow(const QString& title, const WindowRect& outer,
                       std::unique_ptr<PlotWindowEvents> events)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_events(std::move(events)) {
    setObjectName("plot-window");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    edge->setLineWidth(2);
    auto* edgeLayout = new QVBoxLayout(edge);
    edgeLayout->setContentsMargins(0, 0, 0, 0);
    m_area = new PlotArea(*this, edge);
    edgeLayout->addWidget(m_area);
    layout->addWidget(edge);
    PlaceOuterRect(*this, outer);
}

PlotWindow::~PlotWindow() {
    EndOfLife();
}

QWidget* PlotWindow::ClientArea() const {
    return m_area;
}

QImage PlotWindow::Render() const {
    return m_area->grab().toImage();
}

void PlotWindow::SetScrollRange(ScrollBar, int, int, bool) {}

void PlotWindow::SetScrollPos(ScrollBar, int, bool) {}

void PlotWindow::Invalidate(bool erase) {
    (void)erase;  // every paint starts from the white ground
    m_area->update();
}

void PlotWindow::Update() {
    m_area->repaint();
}

void PlotWindow::RedrawNow() {
    m_area->repaint();
}

void PlotWindow::Show() {
    show();
    raise();
}

WindowRect PlotWindow::GetWindowRect() const {
    return OuterRectOf(*this);
}

void PlotWindow::EndOfLife() {
    if (!m_events)
        return;
    std::unique_ptr<PlotWindowEvents> events = std::move(m_events);
    emit Destroyed(this);
    events->OnDestroy();
}

void PlotWindow::Destroy() {
    EndOfLife();
    delete this;
}

void PlotWindow::closeEvent(QCloseEvent* event) {
    // Where the window manager offers a close anyway, the window goes and the
    // dialog forgets it, so the next update opens a new one.
    event->accept();
    hide();
    EndOfLife();
    deleteLater();
}
