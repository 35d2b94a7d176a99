#pragma once
// The KRVSYS0111 configurator's default document: the data string (Textv6s) and the two
// full setting lists (Textv6t, and TextV6tltc for models whose channel 1 measures the main
// tank). Every editor finds its lines by these labels and the visible list cuts blocks
// between them, so labels and order are fixed.
#include <QString>

// The default data string, records G, F, C, D, E, H, J and W, each line ended by CR LF.
QString krv111DefaultDataString();
// The default full setting list; mainTank: channel 1 reads "MAIN TANK" instead of "TOP OIL".
QString krv111DefaultSettingList(bool mainTank);
// The list a model starts from: the main-tank one without kpFlag and with nvbFlag.
QString krv111DefaultSettingList(bool kpFlag, bool nvbFlag);
