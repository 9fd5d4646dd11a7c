// The needs-analysis command of the main window and the preview: the entry checks, then the
// analysis of the configured insurer — the questionnaire recommendation for China Life, the
// family needs analysis for any other insurer.
#pragma once

class QWidget;

namespace ance {

// Shows the first failing entry check, or opens the analysis of the configured insurer.
// True when the analysis wrote policies into a plan (the open plan is then that plan).
bool OpenNeedsAnalysis(QWidget* parent);

// The questionnaire recommendation window (China Life), opened modally. True when it
// generated policies.
bool openQuestionnaireWindow(QWidget* parent);

} // namespace ance
