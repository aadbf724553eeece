#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>

// The design surface of the main window. Every control is laid out once in design units
// of a fixed surface (1510 x 890); when the surface is resized, each control's geometry and
// font are scaled with it, so every area keeps its place relative to the others and every
// text keeps its room.
class ScaledSurface : public QWidget {
    Q_OBJECT
public:
    explicit ScaledSurface(const QSize &designSize, QWidget *parent = nullptr);

    // Takes the current geometry and font of every named descendant as its design values.
    // Call once the surface is fully built, while it still has its design size.
    void captureDesign();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Design {
        QPointer<QWidget> widget;
        QRect rect;           // on the surface, in design units
        QPoint parentTopLeft; // the parent's top-left on the surface, in design units
        int fontPixels = 0;
    };
    void relayout();
    void apply(const Design &design, double fontFactor) const;
    QRect scaled(const QRect &rect) const;

    QSize m_designSize;
    QHash<QWidget *, Design> m_designs;
};
