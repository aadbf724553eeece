#pragma once

#include "Clock.h"
#include "genogram/GenogramScene.h"

#include <QDate>
#include <QString>

// The program-wide state: which household and which person the user works on, the
// household as last drawn, and the settings read at start. Owned by the main window and
// handed by reference to whoever reads it; each field has the one writer named beside it.
// Everything a single panel needs for itself (the pick in the member list, the base of an
// addition, the enclosure clicks) lives in that panel.
struct AppState {
    // The household chosen in the list, 0 for none, and its name as listed. Writer: the main
    // window, when a household is chosen or the chosen one is deleted.
    int householdId = 0;
    QString householdName;
    // The person the details show and save into, 0 for none. Writer: the main window, when
    // a person is selected, added, deleted or left behind with its household.
    int personId = 0;
    // The household as last drawn: persons, lines, enclosure, descent point, members.
    // Writer: the main window's redraw.
    GenogramScene genogram;
    // The default picture format, "Jpg", "Png", "Bmp", "Gif" or empty. Writer: the main
    // window, at start-up and when the settings panel changes it.
    QString imageExt;
    // The date last accepted in the date dialog. Writer: the date dialog.
    QDate selectedDate;

    Clock clock;
};
