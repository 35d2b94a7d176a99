#pragma once
#include "common/services/ErrorHandler.h"

#include <QStringList>

// Error boxes are recorded for the life of the object, never shown (a real box would wait
// for a person).
struct RecordedErrors
{
    RecordedErrors()
    {
        setErrorBoxPresenter([this](const QString&, const QString& text) { boxes << text; });
    }
    ~RecordedErrors() { setErrorBoxPresenter({}); }
    RecordedErrors(const RecordedErrors&) = delete;
    RecordedErrors& operator=(const RecordedErrors&) = delete;
    QStringList boxes;
};
