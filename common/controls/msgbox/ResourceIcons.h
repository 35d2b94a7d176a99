#pragma once
#include <QPixmap>

// The suite's pictures by their resource number, drawn rather than loaded so that no
// program depends on image files beside it:
//   110 failure / critical     111 exclamation          113 question
//   114, 115 idle (two frames) 116..119 busy (four frames)
//   200 exit                   204 reset                300 apply
//   301 cancel                 302 done / OK            303 restore
//   304 relay                400 clear graph          401 pause
//   402 run
// A number without a picture gives a null pixmap.
QPixmap resourceIcon(int number, int sizePixels = 32);
bool hasResourceIcon(int number);

// The message box's design picture (information), which has no resource number.
QPixmap informationIcon(int sizePixels = 32);
