#pragma once

// The two forms in which the panels that inherit from a template panel (the MKP-48 and MKP-32,
// the 64-, 128- and 192-key panels) write their file. The stored form, kept in the data store and
// read only by this program, carries the panel's own assignments, also where they inherit, with
// the template assignment and the inherit lists. The device form, which a send gives the panel,
// carries what is in effect: the template's entry where the panel inherits; it has no template
// section or inherit lists.
enum class MkpFileForm { Stored, Device };
