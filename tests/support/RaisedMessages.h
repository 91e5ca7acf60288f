#pragma once

#include "qorlib/QorErrors.h"

#include <QStringList>
#include <exception>

namespace qor::test {

/// While it lives, the exceptions that reach the program's handler are not shown but their
/// messages kept, in order.
class RaisedMessages
{
public:
    RaisedMessages()
    {
        SetExceptionHandler([this](QObject*, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                messages << ExceptionMessage(e);
            }
        });
    }
    ~RaisedMessages() { SetExceptionHandler({}); }
    RaisedMessages(const RaisedMessages&) = delete;
    RaisedMessages& operator=(const RaisedMessages&) = delete;

    QStringList messages;
};

} // namespace qor::test
