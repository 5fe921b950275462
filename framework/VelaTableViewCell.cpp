/*
 * Builds table cells that start out free, with kInvalidIndex as index.
 */
#include "framework/VelaTableViewCell.h"

VelaTableViewCell* VelaTableViewCell::create() { return engine::createInitialised<VelaTableViewCell>(); }
