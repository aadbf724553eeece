#pragma once

#include <QImage>
#include <QWidget>

// Shows a cached bitmap stretched to the control, as the genogram and ecomap images do,
// and maps points on the control back to bitmap pixels whatever the window size.
class BitmapView : public QWidget {
    Q_OBJECT
public:
    explicit BitmapView(QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }
    void setImage(QImage image);

    // The bitmap pixel under a point of this control, rounded half to even.
    QPoint toBitmap(const QPointF &widgetPoint) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
