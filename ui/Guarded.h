#pragma once

#include "Errors.h"
#include "Ui.h"

// Runs one handler's work and reports what stopped it, once, through the Ui: input to be
// corrected as a notice, a failure of the database or the file system as an error. Returns true when it ran through.
template <typename Work> bool guarded(Ui &ui, Work &&work)
{
    try {
        work();
        return true;
    } catch (const InputError &e) {
        ui.information(e.message());
    } catch (const MessageError &e) {
        ui.error(e.message());
    }
    return false;
}
