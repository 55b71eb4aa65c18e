#pragma once
// The JWT fixtures of tests/fixtures/jwt (made by make_fixtures.py with an independent library):
// the keys' files and the tokens, by name.

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace quorvel::testing {

inline std::string jwtFixturePath(const std::string &name)
{
    return std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/jwt/" + name;
}

inline std::string readJwtFixture(const std::string &name)
{
    std::ifstream in(jwtFixturePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// tokens.txt: "NAME KID TOKEN" per line; NAME is the algorithm or a special case.
inline std::map<std::string, std::string> jwtFixtureTokens()
{
    std::map<std::string, std::string> tokens;
    std::istringstream lines(readJwtFixture("tokens.txt"));
    std::string name, kid, token;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        fields >> name >> kid >> token;
        tokens[name] = token;
    }
    return tokens;
}

} // namespace quorvel::testing
