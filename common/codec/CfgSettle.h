#pragma once
// The one form of a record that its own configuration file gives back.
#include "common/record/CfgRecord.h"

struct EditionProfile;

// Brings a record into the form its saved configuration file reads back as. W derives the
// source lists and the current-input Pyrx channels from what came before it, T the channels'
// WTA and CT flags from the module word; a record whose W was not the last to be read (a unit
// that refused W, a file without a W line or with W before H) or that was read without a T
// line would read back differently once saved. So the source flags no file carries (the
// spares beyond the source codes) are cleared and the record's own T, V and W are decoded once
// more, in the saved file's order. A record read from its own saved file does not change but
// in those spares.
void settleAsSaved(CfgRecord& record);
// The same for a record of an edition, whose lists end where the edition's do.
void settleAsSaved(CfgRecord& record, const EditionProfile& edition);
