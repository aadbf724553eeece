#include "BitmapView.h"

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
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return widgetPoint.toPoint();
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
