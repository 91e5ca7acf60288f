// qor-script: runs SQL script files against a Firebird database through libqorscript, the
// same runner the setup program uses for update scripts; the build makes the delivered
// database with it from database/*.sql.
//
//   qor-script [--create] [--page-size N] [--charset CS] [--lc-ctype CS] DATABASE FILE...
//
// DATABASE is host:path as the server sees it. --create makes a new database first (with the
// page size and default character set given). The files are run in the order given, each over
// a connection of its own; their texts are in the --lc-ctype character set (default UTF8).
// User SYSDBA; the password is taken from QOR_DB_PASSWORD (default "quorvinel"), never from
// the command line, where other users could read it. Exit code 0 when every statement ran.

#include "qorscript.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <langinfo.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string g_file;

void connectError(const char* message)
{
    std::cerr << "qor-script: " << message << '\n';
}

int statementError(const char* statement, const char* message)
{
    std::cerr << g_file << ": " << statement << "\n  " << message << '\n';
    return 0; // stop at the first error
}

int usage()
{
    std::cerr << "usage: qor-script [--create] [--page-size N] [--charset CS] [--lc-ctype CS] "
                 "DATABASE FILE...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The Firebird client turns UTF-8 file names into the locale's character set: without a
    // UTF-8 locale a folder with Cyrillic letters could not be named at all.
    if (!std::setlocale(LC_ALL, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    bool create = false;
    std::string pageSize = "16384", charset = "WIN1251", lcCtype = "UTF8";
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& to) {
            if (i + 1 >= argc)
                return false;
            to = argv[++i];
            return true;
        };
        if (a == "--create")
            create = true;
        else if (a == "--page-size") {
            if (!value(pageSize))
                return usage();
        } else if (a == "--charset") {
            if (!value(charset))
                return usage();
        } else if (a == "--lc-ctype") {
            if (!value(lcCtype))
                return usage();
        } else if (a.rfind("--", 0) == 0)
            return usage();
        else
            rest.push_back(a);
    }
    if (rest.empty())
        return usage();
    const char* pw = std::getenv("QOR_DB_PASSWORD");
    const std::string base = "db_name=" + rest[0] + "; user_name=SYSDBA; password="
        + (pw && *pw ? pw : "quorvinel") + "; lc_ctype=" + lcCtype + ";";

    const std::vector<std::string> files(rest.begin() + 1, rest.end());
    if (files.empty() && create) {
        const std::string conn
            = base + " create=yes; page_size=" + pageSize + "; charset=" + charset + ";";
        if (Connect(conn.c_str(), connectError) != 0)
            return 1;
        return ExecScriptText("", nullptr, nullptr, nullptr) == 0 ? 0 : 1;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        g_file = files[i];
        std::ifstream in(g_file, std::ios::binary);
        if (!in) {
            std::cerr << "qor-script: cannot read " << g_file << '\n';
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string conn = base;
        if (create && i == 0)
            conn += " create=yes; page_size=" + pageSize + "; charset=" + charset + ";";
        if (Connect(conn.c_str(), connectError) != 0)
            return 1;
        if (ExecScriptText(text.str().c_str(), statementError, nullptr, nullptr) != 0)
            return 1;
    }
    return 0;
}
