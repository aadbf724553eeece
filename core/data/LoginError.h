#pragma once

#include "Errors.h"

// A connection to a database server that failed at login, with why: the login dialog
// tells each in its own words and stays open.
class LoginError : public DbError {
public:
    enum class Reason {
        WrongLogin,        // unknown user or wrong password (the server tells them apart from neither)
        Unreachable,       // no server answers at that host and port
        DatabaseMissing,   // the server has no such database
        EncryptionRefused, // the server does not encrypt the wire
        NotWorker,         // the account lacks the worker role
        ServerGone,        // the server stopped answering during work
    };
    LoginError(Reason reason, const QString &message) : DbError(message), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};
