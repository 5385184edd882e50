#pragma once

#include <QDate>

#include <functional>

class QAction;
class QWidget;

namespace lrvzq {

class DiaryDocument;
class DiaryHost;
class Toverview1;

// The chronicle's commands: the ribbon button and its drop-down.
enum class ChronicleCommand { All, LastSevenDays, ThisMonth, Selected };

// Puts "List entries" with its drop-down of periods into the group "Chronological view" of the
// page "Flick through your diary"; open chronicles close when the user logs off.
void installChronicle(DiaryHost &host);

// "List entries" (All) with its drop-down of the four periods; run is called with the command.
QAction *newChronicleAction(QWidget *parent, std::function<void(ChronicleCommand)> run);

// Runs a command for the document's user on the day today (Selected asks for the period first).
Toverview1 *runChronicleCommand(QWidget *window, const DiaryDocument &document,
                                ChronicleCommand command, const QDate &today);

} // namespace lrvzq
