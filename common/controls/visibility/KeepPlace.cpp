/*
 * Marks widgets to keep their layout room while hidden, through their size policy's retain-size
 * flag; null widgets are skipped.
 */
#include "common/controls/visibility/KeepPlace.h"

#include <QSizePolicy>
#include <QWidget>

void keepPlaceWhenHidden(QWidget* widget)
{
    if (!widget)
        return;
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void keepPlaceWhenHidden(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets)
        keepPlaceWhenHidden(w);
}
