#pragma once

#include <QImage>
#include <QWidget>

#include <utility>

// Shows a cached bitmap stretched to the control, as the genogram and ecomap images do,
// and maps points on the control back to bitmap pixels whatever the window size.
class BitmapView : public QWidget {
    Q_OBJECT
public:
    explicit BitmapView(QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }
    void setImage(QImage image);
    // Hands the bitmap over, leaving the view empty until setImage: a redraw then paints
    // into the one bitmap instead of a copy of it.
    QImage takeImage() { return std::exchange(m_image, QImage()); }

    // The bitmap pixel under a point of this control, rounded half to even.
    QPoint toBitmap(const QPointF &widgetPoint) const;

signals:
    // Pointer events in bitmap pixels. `clicked` follows a left-button release inside
    // the view, as a click does; a double click sends `doubleClicked` in place of its
    // second press.
    void mousePressed(const QPoint &pixel, Qt::MouseButton button);
    void mouseReleased(const QPoint &pixel, Qt::MouseButton button);
    void clicked(const QPoint &pixel);
    void doubleClicked(const QPoint &pixel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_image;
    bool m_afterDoubleClick = false;
};
