#pragma once

#include "Clock.h"
#include "genogram/GenogramScene.h"

#include <QDate>
#include <QPoint>
#include <QString>

#include <array>

// The program-wide state: which household and which person the user works on, and the
// few settings read at start. Owned by the main window and handed by reference to whoever
// needs it; all zero or empty at start.
struct AppState {
    static constexpr int MaxEnclosePoints = 61;

    int CurrentSetaiId = 0;
    QString CurrentSetaiName;
    int CurrentCastId = 0;
    int PartnerCastId = 0;
    QString PartnerLabel;
    int KankeimotoSlot = 0;
    int SelectedZokugaraIndex = -1;
    int BaseCastSel = 0;
    int BaseCastId = 0;
    int Descent_X = 0;
    int Descent_Y = 0;
    int HitSlotIndex = 0;

    // The loaded household as last drawn: Disp_list, Row_Y, Genogram_Extent.
    GenogramScene genogram;

    int Enclose_Mode = 0;
    int Enclose_Count = 0;
    std::array<QPoint, MaxEnclosePoints> Enclose_Points{};

    QString ImageExt;
    int EcomapShown = 0;
    QString Setai_KikanName;
    QString Kojin_KikanName;

    int SelectedCategorySel = 0;
    QString SelectedCategoryName;
    QString SelectedItemName;
    int SelectedItemId = 0;

    QDate SelectedDate;

    Clock clock;
};
