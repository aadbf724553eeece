/*
 * Paints the held image stretched over the whole control and turns each mouse event's position
 * into a bitmap pixel before re-emitting it. A flag set on a double click and cleared on each
 * press and release keeps the release that ends the double click from also emitting clicked.
 */
#include "BitmapView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

BitmapView::BitmapView(QWidget *parent) : QWidget(parent) {}

void BitmapView::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

QPoint BitmapView::toBitmap(const QPointF &widgetPoint) const
{
    // With no image or an empty control there is no scale, so the point is only rounded.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return widgetPoint.toPoint();
    // Scales by bitmap size over control size: a 400-pixel-wide bitmap on a 200-pixel-wide control
    // maps x 10.5 to 21.
    const double x = widgetPoint.x() * m_image.width() / width();
    const double y = widgetPoint.y() * m_image.height() / height();
    return {int(std::nearbyint(x)), int(std::nearbyint(y))};
}

void BitmapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_image);
}

void BitmapView::mousePressEvent(QMouseEvent *event)
{
    m_afterDoubleClick = false;
    emit mousePressed(toBitmap(event->position()), event->button());
}

void BitmapView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pixel = toBitmap(event->position());
    emit mouseReleased(pixel, event->button());
    // The release that ends a double click is no new click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && !m_afterDoubleClick)
        emit clicked(pixel);
    m_afterDoubleClick = false;
}

void BitmapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_afterDoubleClick = true;
    emit doubleClicked(toBitmap(event->position()));
}
