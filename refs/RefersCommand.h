#pragma once

class TDm;

/// The main menu's reference commands: opens the list of `code` to maintain its book — 10 the
/// basis templates, 20 the attachment templates, 30 the correspondent accounts, 40 the
/// clients, 45 the VAT rates — modally, and releases it. Any other code opens nothing.
void ShowReferenceBook(TDm& dm, int code);
