/*
 * Finds the loader's banner, its flash family and any error mark in received text, each by a plain
 * substring search; the family is read with getParameter at the comma field that goes with the
 * banner found.
 */
#include "upload/LoaderMarks.h"

#include "common/codec/CfgFields.h"

qsizetype loaderBannerStart(const QString& text)
{
    const qsizetype at = text.indexOf(LoaderMark::Banner);
    // A "BOOTLOADER" banner anywhere is taken before a Halbrick banner, even one that stands
    // earlier in the text.
    return at >= 0 ? at : text.indexOf(LoaderMark::HalbrickBanner);
}

std::optional<qint32> loaderFamily(const QString& text)
{
    if (text.contains(LoaderMark::Banner))
        return getParameter(text, 3);
    if (text.contains(LoaderMark::HalbrickBanner))
        return getParameter(text, 2);
    return std::nullopt;
}

QString loaderErrorMark(const QString& text)
{
    for (const QString& mark : LoaderMark::Errors)
        if (text.contains(mark))
            return mark;
    return QString();
}
