// The file pages delivered with a new data folder: ready-made presentations in
// PowerPoint/PPT that any output format can take as whole slides.
#pragma once

#include <QString>

namespace ance {

// Writes "投保须知.pptx" and "理赔服务指南.pptx" into `pptFolder`. False when the folder
// cannot be written.
bool writeDeliveredSlideFilePages(const QString& pptFolder);

} // namespace ance
