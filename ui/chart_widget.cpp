/*
 * Hosts a TGP chart in a Qt widget. It paints the chart's own image, passes size, mouse, wheel,
 * key and context-menu events to the chart in widget coordinates, and schedules a repaint after
 * each. After presses, releases and keys it makes the mouse grab and the cursor follow the chart's
 * tool state. Keys the chart does not use go out through KeyLeft, and reach QWidget only if still
 * unused.
 */
#include "ui/chart_widget.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>
#include <utility>

#include "chart/tgp.h"
#include "ui/hint_win.h"

namespace vantor {

namespace {
// The drawing cursor: a thin cross with a gap at its centre and a small pen nib above right,
// white with a dark rim so it shows on both chart themes.
const QCursor& DrawingCursor() {
    // The cursor is built once, on first use, and shared by every widget.
    static const QCursor cursor = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        for (const auto& [colour, width] :
             {std::pair{QColor(0, 0, 0), 3}, {QColor(255, 255, 255), 1}}) {
            p.setPen(QPen(colour, width));
            p.drawLine(1, 15, 12, 15);
            p.drawLine(18, 15, 29, 15);
            p.drawLine(15, 1, 15, 12);
            p.drawLine(15, 18, 15, 29);
            p.drawLine(20, 10, 27, 3);
        }
        // The hotspot 15,15 is the centre of the cross.
        return QCursor(pm, 15, 15);
    }();
    return cursor;
}
} // namespace

ChartWidget::ChartWidget(TGP& chart, QWidget* parent) : QWidget(parent), chart_(chart) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt does not erase the background first; paintEvent covers the widget with the chart image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    // The chart asks for this widget's focus state through this callback.
    chart_.HasFocus = [this] { return hasFocus(); };
    hint_ = new THintWin(this);
    hint_->Attach(chart_, this);
}

void ChartWidget::focusOutEvent(QFocusEvent* e) {
    // FocusLost reaches the chart only while `released_` is false.
    if (!released_) {
        chart_.FocusLost();
        update();
    }
    QWidget::focusOutEvent(e);
}

void ChartWidget::paintEvent(QPaintEvent*) {
    // The pixel ratio is handed over before the image is fetched.
    chart_.SetDevicePixelRatio(devicePixelRatioF());
    QPainter p(this);
    p.drawImage(QPoint(0, 0), chart_.Image());
}

void ChartWidget::resizeEvent(QResizeEvent*) {
    chart_.SetSize(width(), height());
}

void ChartWidget::mousePressEvent(QMouseEvent* e) {
    // The press takes focus first, so the keys typed after a click go to the chart.
    setFocus(Qt::MouseFocusReason);
    const QPoint p = e->position().toPoint();
    // The third argument is true only for the right button.
    chart_.MouseDown(p.x(), p.y(), e->button() == Qt::RightButton);
    FollowTool();
    emit Pressed();
    update();
}

void ChartWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // The third argument is true while any button is held, as in a drag.
    chart_.MouseMove(p.x(), p.y(), e->buttons() != Qt::NoButton);
    update();
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    chart_.MouseUp(p.x(), p.y());
    FollowTool();
    update();
}

void ChartWidget::FollowTool() {
    // While a tool places points the pointer stays with the chart (the core keeps the
    // points inside the plot), so a drag never ends over another widget.
    if (chart_.Placing() && QWidget::mouseGrabber() != this)
        grabMouse();
    else if (!chart_.Placing() && QWidget::mouseGrabber() == this)
        releaseMouse();
    // The cursor follows the tool as well: the drawing cross only for ctDrawLine.
    if (chart_.FCursorType() == ctDrawLine)
        setCursor(DrawingCursor());
    else
        unsetCursor();
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    chart_.DblClick(p.x(), p.y());
    update();
}

void ChartWidget::wheelEvent(QWheelEvent* e) {
    const QPoint p = e->position().toPoint();
    chart_.MouseWheel(e->angleDelta().y(), p.x(), p.y());
    update();
}

void ChartWidget::keyPressEvent(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    bool used = chart_.KeyDown(e->key(), shift, ctrl);
    // `used` is passed by pointer, so a connected slot can claim the key.
    if (!used) emit KeyLeft(e->key(), &used);
    FollowTool();
    update();
    // Only a key nobody claimed reaches QWidget's default handling.
    if (!used) QWidget::keyPressEvent(e);
}

void ChartWidget::contextMenuEvent(QContextMenuEvent* e) {
    // The chart gets widget coordinates, while the signal carries the global position for placing
    // the menu.
    chart_.ContextMenu(e->pos().x(), e->pos().y());
    update();
    emit ContextMenuAt(e->globalPos());
}

} // namespace vantor
