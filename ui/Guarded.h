#pragma once

#include "Ui.h"
#include "cases/Households.h"
#include "data/Database.h"

// Runs one handler's work and reports what stopped it, once, through the Ui: input to be
// corrected as a notice, a database failure as an error. Returns true when it ran through.
template <typename Work>
bool guarded(Ui &ui, Work &&work)
{
    try {
        work();
        return true;
    } catch (const InputError &e) {
        ui.information(e.message());
    } catch (const DbError &e) {
        ui.error(e.message());
    }
    return false;
}
