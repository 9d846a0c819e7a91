// Two maintenance functions of the customer register that change many
// customers at once, without their windows:
//
// RecalcBirthdays: this year's birthday ANM09 and age ANM10 of every
// customer from the birth date ANM01 and its calendar ANM02 (a lunar
// birthday converted to this year's solar date); a birth date not after
// "1900.01.01" (a blank one too) gives a blank birthday and age 0.
//
// DeleteRange: the customers whose numbers lie from `first` to `last`
// (each right-aligned to 10, a longer text cut to 10), then everything a
// register keeps under the numbers of the range (Customers::Registers():
// visits, anniversaries, family members, related persons, documents with
// their files, memo pads, pictures; the references of calls, cash
// receipts, consultations and tax documents cleared); the event log gets
// "ANM"/"시작" and "ANM"/"종료" entries with the numbers as typed, written
// first.
//
// Every record is written under its lock and committed at once.
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "library/data/Dataset.h"

namespace RegisterMaintenance {

// The question asked before the birthday recalculation.
QString BirthdayQuestion(int year);

// Called for each record (1-based position, record count); the window
// shows it and processes events.
using Progress = std::function<void(qint64 position, qint64 count)>;

// Walks every customer of `anm` (its query is removed; the caller restores
// its filter afterwards) in the current order.
DbResult RecalcBirthdays(Dataset& anm, int year, const Progress& progress = {});

// *deleted (optional) gets the number of customers deleted.
DbResult DeleteRange(const QString& dataFolder, Dataset& anm, Dataset& events, const QString& first,
                     const QString& last, qint64* deleted = nullptr);

}  // namespace RegisterMaintenance
