#pragma once
#include "common/services/ErrorHandler.h"

#include <QStringList>

// Error boxes are recorded for the life of the object, never shown (a real box would wait
// for a person); the presenter before it comes back afterwards.
struct RecordedErrors
{
    RecordedErrors()
        : previous(errorBoxPresenter())
    {
        setErrorBoxPresenter([this](const QString&, const QString& text) { boxes << text; });
    }
    ~RecordedErrors() { setErrorBoxPresenter(previous); }
    RecordedErrors(const RecordedErrors&) = delete;
    RecordedErrors& operator=(const RecordedErrors&) = delete;
    ErrorBoxPresenter previous;
    QStringList boxes;
};
