#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every message the program shows goes through here: title "提示", the information icon and one
// button "确定". The call returns when the user has closed the box. With the environment variable
// DRIFTMERE_REPORT_MESSAGES set, each box's text also goes to standard error as one line
// "driftmere: message: <text>", for tests of the real program.
void ShowMessage(QWidget* parent, const QString& text);
// A failure report: "错误：" followed by the description.
void ShowFailure(QWidget* parent, const QString& description);

// Tests replace the box with a recorder so that nothing blocks; an empty function restores the
// real box. Returns the previous hook.
using MessageHook = std::function<void(const QString& text)>;
MessageHook SetMessageHook(MessageHook hook);
