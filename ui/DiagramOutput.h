#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <functional>

struct AppState;
class Database;
class QLabel;
class QPainter;
class Ui;

// Picture file, clipboard copy and printed page of one diagram: "画像保存",
// "クリップボードコピー" and "画像印刷" of the genogram or of the ecomap.
class DiagramOutput : public QObject {
    Q_OBJECT
public:
    // What the three operations need of a diagram.
    struct Diagram {
        bool ecomap = false;
        std::function<QImage()> bitmap;       // the picture as shown
        std::function<QRectF()> copiedArea;   // the part of it a copy or print takes
        std::function<void(QPainter &)> draw; // that part drawn afresh, its top-left at (0, 0)
        std::function<void()> afterSave;      // also after a cancelled dialog
    };

    DiagramOutput(QObject *parent, Database &db, Ui &ui, const AppState &state, QLabel *staging, Diagram diagram);

    void save();
    void copy();
    void print();

private:
    bool hasTarget();
    // "<target>_J" or "<target>_E", with the name made safe for a file name.
    QString proposedBaseName() const;

    Database &m_db;
    Ui &m_ui;
    const AppState &m_state;
    QLabel *m_staging;
    Diagram m_diagram;
};
