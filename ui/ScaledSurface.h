#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

// The design surface of the main window. Every control is laid out once in design units
// of a fixed surface (1510 x 890); when the surface is resized, each control's geometry and
// font are stretched with it, so every area keeps its place relative to the others.
class ScaledSurface : public QWidget {
    Q_OBJECT
public:
    explicit ScaledSurface(const QSize &designSize, QWidget *parent = nullptr);

    // Takes the current geometry and font of every descendant as its design values.
    // Call once the surface is fully built, while it still has its design size.
    void captureDesign();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Design {
        QPointer<QWidget> widget;
        QRect rect;
        int fontPixels = 0; // 0: the widget inherits its font
    };
    void apply(const Design &design) const;
    QRect scaled(const QRect &rect) const;

    QSize m_designSize;
    QHash<QWidget *, Design> m_designs;
    int m_baseFontPixels = 12;
};
