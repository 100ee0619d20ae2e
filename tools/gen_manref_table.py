#!/usr/bin/env python3
"""Writes lib/manref/vzref1.cpp, the built-in table of manual sections.

The identifiers and the rows that messages cite are fixed. The section numbers of the other rows
are laid out as a complete outline (every number follows from the previous one by a first
subsection, a first subsection after empty levels, or a raised component) that passes through the
fixed rows, with the table's counts of depths and of numbers with an empty level. The titles of the
other rows are made up, keeping the table's counts of full-width titles, titles with inner runs of
blanks and repeated titles. The output is deterministic; run again only when the table changes:

    python3 tools/gen_manref_table.py > lib/manref/vzref1.cpp
"""
import random
import sys

sys.setrecursionlimit(20000)

ROW_COUNT = 1401
TABLE_DATE = 20180927
DEPTH_COUNTS = {1: 85, 2: 412, 3: 837, 4: 67}
ROWS_WITH_EMPTY_LEVEL = 38
FULL_WIDTH_TITLES = 8
TITLES_WITH_BLANK_RUNS = 20
REPEATED_TITLES = 60
ROWS_WITH_REPEATED_TITLES = 132

IDENTIFIERS = """
vzd1.1 manualoutline usingmanual vzd1.1.5.2 vzd1.1.5.1 supportedos vzd9.1.5 vzd9.1.5.1
vzd9.1.5.2 vzd1.1.7.1 vzd1.1.8 vzd1.1.9 vzd1.1.9.1 vzd1.1.9.3 vzd1.1.9.2 vzeisc vzd1.1.9.7
vzd1.1.9.5 citingorvante vzd1.1.2 vzd1.1.3 vzd1.1.4 training ackintro vzd6.1 vzd6.2 vzd6.2.1
vzlic instdir itsupport vzd6.3.3 antivirus vzd6.4 pcawarning vzd6.4.1.1 activation vzd6.4.4
vzd6.4.4a vzd6.5 vzd6.5s witsend vzd6.5.3 vzd6.6 vzd6.6.2 vzd6.6.3 vzd6.6.4 vzd6.4.3 vzd6.6.5
vzd6.6.9 vzd6.4.2 vzd6.4.2.1 envvartrouble vzd6.7 vzd6.7.3 vzd6.6.7 vzd6.6.8 vzd6.8 vzd6.7.6
identver vzd1.2 vzd1.2.1 vzd1.2.1.1 vzd1.2.1.2 vzd1.2.4.2 vzd1.2.3 vzd1.2.4 vzd1.2.4.1
vzd1.2.4.3 vzd1.2.4.4 vzd1.impzq vzd1.2.4.5 vzd1.2.4.6 vzd1.2.4.7 vzd1.2.resquin vzd1.2.5
vzd1.2.5.1 vzd1.2.5.2 vzd1.2.5.othsims vzd1.2.7 vzd1.2.8 vzd1.2.8.1 vzd1.2.9 vzd1.2.10
vzd1.2.resquinexport vzd1.2.raftun1 vzd1.2.raftun2 vzd1.2.10.1 vzd1.2.11 vzd1.2.13 vzd1.2.13.1
vzd1.2.13.2 vzd1.2.13.3 vzd5.9.2.1 vzd5.9.2.2 vzd1.2.14 vzd1.2.14.1 vzd1.2.14.2 vzd1.2.14.3
vzd1.2.14.4 vzd1.2.14.5 vzd1.2.14.6 vzd1.2.14.7 vzd1.2.15 vzd1.2.15.1 vzd1.2.15.2 vzd1.2.15.3
vzd1.2.15.4 vzd1.2.15.5 vzd1.2.15.7 vzd1.2.15.6 junkfiles vzd1.2.16 vzd1.3 vzd1.3.1 vzd1.3.1.1
vzd1.3.2 vzd1.3.2.1 vzd1.3.3 vzd1.3.3.1 vzd1.3.3.2 vzd1.3.3.3 vzd1.3.3.4 vzd1.3.3.5 vzd1.3.3.6
vzd1.3.3.7 vzd1.3.4 vzd1.3.4.1 vzd1.3.4.2 vzd1.3.4.3 vzd1.3.4.4 vzd1.3.4.5 vzd1.3.4.6
vzd1.3.4.7 vzd1.3.5 vzd1.3.5.1 vzd1.3.7 vzd1.3.9 vzd1.3.9.1 vzd1.3.9.2 harfiles vzd4.3.1
vzd4.3.1.1 vzd4.5a vzd4.3.1.2 vzd9.7.5.3 vzd4.3.2 vzd4.3.2a vzd4.3.2b vzd1.4 zqmkdat zqmkdat2
zqmoddat vzd1.4.5.8 vzd1.4.7 vzd1.4.7.1 vzd1.4.7.2 vzd1.4.7.3 vzd1.4.7.4 vzd1.4.8 vzd1.4.9
vzd1.5.8 vzd1.5.8.1 vzd1.5.8.2 vzd1.5.8.3 vzd1.5.8.4 vzd1.5.9 vzd1.5.9.4 vzd1.5.9.5
cleanupfiles vzd2.1 vzd2.1.1 vzd2.1.1.1 vzd5.10.1.2 kavrocode vzd2.1.1.2 vzd2.1.2 vzd2.1.4
vzd2.1.5 vzd2.1.5.1 autoclosure autocmf sprucery vzd2.1.5.2 vzd2.1.6 oldsticond vzd2.2 vzd2.2.1
vzd2.2.1.1 vzd2.2.1.2 vzd2.2.1.3 vzd2.2.1.4 vzd2.2.1.5 vzd2.2.1.6 vzd2.2.2 vzd2.2.2.1
vzd2.2.2.2 vzd2.2.2.3 vzd2.2.2.4 vzd2.2.2.5 vzd2.2.2.6 vzd9.7.19 vzd9.7.19.1 vzd5.9.14
vzd5.9.14.1 vzd5.9.14.2 vzd2.3 vzd2.3.1 vzd2.3.1.0 vzd2.3.1.0b vzd2.3.1.2 vzd2.3.1.2a
vzd2.3.1.2b vzd2.3.1.3 vzd2.3.1.5 vzd2.3.1.6 vzd2.3.1.4 vzd2.3.1.6a vzd2.3.2 vzd2.3.2.1
vzd2.3.2.2 vzd2.3.3 vzd2.3.4 vzd2.3.5 vzd5.9.1 vzd2.3.6 vzd2.3.7 vzd2.3.8 vzd2.3.9 vzd2.3.9.1
vzd2.3.10 vzd2.3.11 vzd2.4.13 vzd2.4.13.1 vzd2.4.13.2 vzd2.3.12 vzd2.3.13 vzd2.3.13.1
vzd2.3.13.2 vzd2.3.14 vzd2.3.15 vzd2.3.16_17_18 vzd2.3.18.1 vzd2.3.19 vzd2.3.19a vzd2.3.20
vzd5.8.2 vzd2.3.21 vzd2.3.21.1 vzd2.4 vzd2.4.1 vzd2.4.1.1 vzd2.4.1.2 vzd2.4.1.3 vzd2.4.1.4
vzd2.4.1.5 vzd2.4.1.6 nonascii vzd2.4.2 vzd2.4.2.1 vzd2.4.2.0 vzd2.4.2.2 vzd2.4.2.3 vzd2.4.2.4
vzd2.4.3 vzd2.4.4 vzd2.4.4.1 vzd2.4.4.3 vzd2.4.4.2 vzd2.4.4.2a vzd2.4.4.5 vzd2.4.4.6
vzd2.4.4.6b iinsfineprint vzd2.4.4.7 vzd2.4.4.8 vzd2.4.4.9 vzd2.4.4.10 vzd2.4.4.10.1
vzd2.4.4.10.2 vzd2.4.4.4 vzd2.4.4.4.1 vzd2.4.4.4.2 statistical vzd2.4.4.4.3 vzd9.7.9
vzd2.4.4.4.4 vzd2.4.4.4.5 vzd2.4.5 vzd2.4.5.1 vzd2.4.5.2 vzd2.4.5.3 vzd2.4.5.4 vzd2.4.5.5
vzd2.4.5.6 vzd2.4.5.7 vzd2.4.6 vzd2.4.6.1 vzd2.4.6.2 vzd2.4.6.3 vzd2.4.6.4 vzd2.4.6.4b
vzd2.4.6.5 randsetbug vzd2.4.6.6 vzd2.4.6.7 vzd2.4.6.8 vzd2.4.6.9 vzd2.4.6.9.1 vzd2.4.6.9.2
vzd2.4.6.10 vzd2.4.7 vzd2.4.7.1 vzd2.4.8 vzd2.4.8.1 vzd2.4.8.2 vzd2.4.8.3 vzd2.4.8.4 vzd2.4.8.5
vzd2.4.8.6 vzd2.4.8.7 mapfmlhs mapfmlhs2 mapfmlhs1 vzd2.4.8.8 vzd2.4.8.9 vzd2.4.8.10
vzd2.4.8.11 vzd2.4.8.12 vzd2.4.8.14 vzd2.4.8.15 vzd2.4.9 vzd2.4.9.1 vzd2.4.10 vzd2.4.10.1
vzd2.4.10.2 vzd5.8.5 vzd2.4.10.3 vzd2.4.10.4 vzd2.4.10.5 vzd2.4.10.6 vzd5.8.1 vzd5.8.1.1
vzd2.4.11 vzd2.4.11.1 vzd2.4.11.2 vzd2.4.11.3 vzd2.4.11.4 vzd2.4.11.5 vzd2.4.11.6 vzd2.4.11.7
vzd2.4.11.8 vzd2.4.12 vzd2.4.12.1 vzd2.4.14 vzd2.4.14.1 vzd2.4.14.2 vzd9.7.10 vzd9.7.10.1
vzd9.7.10.2 vzd9.7.10.3 vzd9.7.10.4 vzd9.7.10.5 vzd9.7.10.6 vzd2.4.15 vzd2.4.15.1 vzd2.4.15.6
vzd2.4.16 loop-kav vzd5.2 postsimexm vzd5.2.5 vzd5.2.5.1 vzd5.2.5.2 vzd5.2.5.3 vzd5.2.5.4
vzd5.2.5.5 vzd5.2.5.6 vzd5.2.5.7 vzd5.2.5.8 vzd5.2.5.9 vzd5.2.6 vzd5.2.7 vzd5.2.9 vzd5.2.9.1
vzd5.2.9.2 vzd5.2.9.3 vzd5.2.8 vzd5.2.10 vzd5.2.4 vzd5.3 vzd5.3.1 vzd5.3.1.1 vzd5.3.2 vzd5.3.3
vzd5.3.3.1 vzd5.3.3.2 condense vzd1.3.8 vzd1.3.8.1 vzd1.3.8.2 vzd1.3.8.3 vzd1.3.8.4 vzd1.3.8.5
vzd1.3.8.6 vzd1.3.8.7 vzd1.3.8.7b vzd1.3.8.8 vzd2.2.3 vzd2.2.3.1 vzd2.2.3.2 vzd2.2.3.4 vzd2.2.4
vzd2.2.4.1 vzd9.7.8 smnzinffile pelorix vzd2.6 vzd2.6.1 vzd2.6.1.1 vzd2.7 vzd2.7.1 vzd2.7.2
vzd2.7.2.1 vzd2.7.3 vzd2.7.4 vzd2.7.5 vzd2.7.6 vzd2.7.6.1 vzd2.7.7 vzd2.8 vzd2.8.1 vzd2.8.2
vzd2.8.3 vzd2.8.3b vzd2.8.4 vzd2.8.5 vzd2.9 vzd2.9.1 vzd2.9.2 vzd2.9.2.1 vzd2.9.2.2 vzd2.9.2.3
vzd2.9.2.4 vzd2.9.3 vzd2.9.3b vzd2.9.4 vzd2.9.4b vzd3.1 vzd3.2 vzd3.2.2 vzd3.2.1 vzd3.2.3
vzd3.2.4 vzd3.2.4.1 vzd3.2.4.2 vzd3.2.5 vzd3.2.5.1 vzd3.2.5.2 vzd3.2.5.3 vzd3.2.5.4 vzd9.7.16
vzd3.2.6 vzd3.2.7 vzd3.2.8 cmfparm newcmf vzd3.3 vzd3.3.1 vzd3.3.2 vzd3.3.3 vzd3.3.4 vzd3.3.4.1
vzd3.3.5 vzd3.3.5.1 vzd3.3.5.2 vzd3.4 vzd3.4.1 vzd3.4.1.1 dupefilenames vzd3.4.2 vzd3.4.2.1
vzd3.4.2.2 vzd3.4.2.3 vzd3.4.2.4 vzd3.4.3 vzd3.4.3.1 vzd3.4.4 vzd3.4.4.1 vzd3.4.4.2 vzd3.4.4.3
vzd3.4.5 vzd3.4.5.1 vzd3.5.1a vzd3.5.1 vzd3.5.1.1 vzd3.5.2 vzd3.5.2.1 vzd3.5.2.1a vzd3.5.2.4
vzd3.5.2.5 vzd3.5.2.2 vzd3.5.2.3a vzd3.5.2.6 vzd3.5.2.7 vzd3.5.5 vzd3.5.5.1 vzd3.5.5.2
vzd3.5.5.1b vzd3.5.5.3 vzd9.7.17 vzd3.5.5.4x vzd3.5.5.4omske vzd3.5.5.4b vzd3.5.5.5 vzd3.5.6
shcoeff shcoeff1 shcoeff2 shcoeff3 shcoeff4 vzd3.5.7 vzd5.9.16 vzd5.9.16.1 vzd3.5.8b vzd3.5.9
vzd3.5.10 vzd3.5.11 vzd3.5.11.1 vzd3.5.11.2 vzd3.6 vzd3.6.1 vzd3.6.1.1 vzd3.6.1.2 vzd3.6.1.3
vzd3.6.1.4 vzd3.6.1.5 vzd3.6.1.6 vzd3.6.1.6a vzd3.6.1.7 vzd3.6.1.8 vzd3.6.1.9 vzd3.6.1.10
vzd3.6.1.11 vzd3.6.2 vzd3.6.2.1 vzd3.6.2.2 vzd3.6.2.3 vzd3.6.3 vzd5.9.7 vzd5.9.8 vzd5.9.8.1
vzd5.9.8.2 vzd3.6.4 vzd3.6.4.1 vzd3.6.4.2 vzd3.6.4.3 vzd3.6.4.4 vzd3.6.5 vzd3.6.6 vzd3.6.6.1
vzd3.6.6.2 vzd3.6.6.3 vzd3.6.7 vzd3.6.8 vzd3.6.8.1 vzd3.6.8.2 vzd3.7 vzd3.7.1 vzd3.7.1.1
vzd3.7.1.2 vzd3.7.2 vzd3.7.2.1 vzd3.7.2.2 vzd3.7.2.3 vzd5.9.11 vzd5.9.10 vzd5.9.10.1 vzd3.7.2.4
vzd3.7.3 vzd3.7.3.1 vzd3.7.4 vzd3.7.4.1 vzd3.7.4.2 vzd3.7.4.4 vzd3.7.4.5 vzd3.7.4.6 vzd3.7.4.7
vzd3.7.5 vzd3.7.5.1 vzd3.7.5.2 vzd3.7.5.3 vzd3.7.5.4 vzd5.9.13 vzd5.9.13.1 vzd5.9.13.2
vzd5.9.13.3 vzd3.7.6 vzd3.7.6.1 vzd3.7.6.2 vzd3.7.6.3 vzd3.7.6.4 vzd5.8.6 vzd3.7.6.5 vzd3.7.7
vzd3.7.7.1 vzd5.9.18 vzd3.7.7.2 vzd3.7.8 vzd3.7.8.1 vzd3.7.8.2 vzd3.8 vzd3.8.1 vzd3.8.2
vzd3.8.2.1 vzd3.8.2.2 vzd3.8.3 vzd5.9.3 vzd5.9.3.1 vzd5.9.3.3 seqfiles slcfiles vzd3.8.4
vzd3.8.4.1 vzd5.9.5.1 vzd5.9.5.3 vzd9.7.21.1 vzd3.8.5 vzd3.8.5.1 vzd3.8.5.2 vzd3.8.5.3 vzd3.8.6
vzd3.8.7 vzd3.11 vzd3.11.1 vzd3.11.2 vzd3.11.3 vzd3.11.4 vzd3.11.5 vzd3.11.6 vzd3.11.6.1
endogsubtot vzd3.12 vzd3.12.1 vz12lu vzd3.12.1.1 vzd3.12.1.2 vzd9.7.6 itref2 vzd3.12.2
vzd3.12.3 vzd3.12.5 vzd3.12.5a vzd5.5 vzd5.5.1 vzd5.5.1.1 vzd3.12.6 vzd3.12.6.1 vzd3.12.6.2
vzd3.12.6.3 vzd3.12.7 vzd9.2 vzd9.2.1 vzd9.2.2 vzd9.2.2.1 vzd9.2.3 vzd9.2.4 vzd9.2.5 vzd9.2.6
vzd9.2.6.1 vzd9.2.6.2 vzd9.2.6.3 vzd9.2.7 vzd9.2.8 vzd9.2.8.1 vzd9.2.8.2 vzd9.2.9 vzd9.2.9.1
vzd9.2.10 vzd3.13 vzd3.13.1 vzd3.13.2 vzd3.13.3 vzd3.13.4 trevalon.mmnz vzd3.13.4.1 vzd3.14
vzd3.14.1 vzd3.14.2 vzd3.14.3 vzd3.14.4 vzd3.14.5 vzd3.14.6 vzd3.14.7 vzd3.14.7.1 vzd3.15
vzd3.15.1 vzd3.15.1.1 vzd3.15.2 vzd3.15.2.1 vzd9.7.4 vzd9.7.4.1 vzd9.7.4.2 vzd5.9.15 vzd3.18
vzd3.18.1 vzd3.18.2 vzd3.18.2.1 vzd3.18.2.2 vzd3.18.2.3 vzd3.18.2.4 vzd3.18.2.5 vzd3.18.2.6
vzd3.18.2.7 vzd3.18.2.8 vzd3.18.2.9 vzd3.18.2.10 vzd3.18.2.11 vzd3.18.2.12 vzd3.18.2.13
vzd3.18.2.14 vzd3.18.2.15 vzd3.18.2.16 cmfsum.pivots cmfsum.newton cmfsum.sharemem vzd3.18.2.17
vzd3.18.2.18 vzd3.18.2.19 vzd3.18.3 vzd3.18.4 pelta.cmfs vzd3.18.4.1 vzd3.18.4.2 vzd3.18.4.3
vzd3.18.4.4 vzd3.18.4.5 vzd3.18.4.6 vzd3.18.4.7 vzd3.18.4.8 vzd3.18.5 vzd4.2 vzd4.2.1 vzd4.2.2
vzd4.2.2.1 vzd4.2.3 vzd4.2.4 vzd4.2.5 vzd4.2.5.1 vzd4.2.5.2 vzd4.2.5.3 vzd4.2.5.4 vzd4.2.6
vzd4.2.6.1 vzd4.2.6.2 vzd5.6.1 vzd5.6.2 anal-clos anal-clos2 vzd4.2.7 vzd4.4 vzd4.4.1
vzd4.4.1.1 vzd4.4.1.2 vzd4.4.1.3 vzd4.4.1.4 tarvik12 vzd4.4.2 vzd4.4.2.1 vzd4.4.2.2 vzd4.4.2.3
vzd5.10.1.4 vzd5.10.5 vzd4.4.4 jolmeraccum pardilox vzd4.4.3 brisko12 welboran contrel kelvoran
vzd4.6 vzd4.6.1 vzd4.6.1.1 vzd4.6.1.2 vzd4.6.1.3 vzd4.6.1.4 vzd4.6.1.5 vzd4.6.1.6 vzd4.6.1.7
vzd4.6.2 vzd4.6.2.1 vzd4.6.2.2 vzd4.6.2.3 vzd4.6.2.4 vzd4.6.2.5 vzd4.6.2.6 vzd4.6.2.7
vzd4.6.2.8 vzd4.6.2.9 vzd4.6.2.10 vzd4.6.2.11 vzd4.6.2.12 vzd4.6.2.13 vzd4.6.2.14 vzd1.4.4
vzd4.8 vzd4.8.1 runningraftun raftunhar vzd4.8.2.1 vzd4.8.2.3 vzd4.8.2.4 vzd4.8.3 vzd4.8.6.1
vzd5.10.1.3 vzd4.8.4 vzd4.8.4.1 vzd4.8.4.1a vzd4.8.4.1b vzd5.6.1.1 vzd4.8.4.2 vzd4.8.5 vzd4.8.6
vzd4.8.7 vzd4.8.9 vzd4.8.6.2 vzd4.8.9nel vzd4.8.9sep vzd4.8.9hss vzd4.8.8 vzd4.8.9des vzd4.9
vzd4.8.2.2 vzd4.9.1 vzd4.8.3.1 vzd4.9.1.1 vzd4.9.2 vzd4.9.2.1 vzd4.9.3 vzd4.9.3.1 vzd4.9.3.2
vzd4.9.4 vzd4.9.5 vzd4.10 vzd4.10.1 vzd4.10.1.1 vzd4.10.2 vzd4.10.2.1 vzd4.10.2.2 vzd4.10.2.3
vzd4.10.2.4 vzd4.10.3 vzd4.10.3.1 vzd4.10.3.2 vzd4.10.3.3 dyndevsubtot intertemsubtot vzd5.10.3
vzd8.1 vzd8.1b vzd8.2 vzd8.2.1 vzd8.2.2 vzd8.2.2.1 vzd8.2.4 vzd8.2.4.1 vzd8.2.4.2 vzd8.2.4.3
vzd8.2.4.4 vzd8.2.4.5 vzd8.2.4.6 vzd8.2.4.6.1 vzd8.2.4.6.2 vzd8.2.4.6.3 vzd8.2.4.7 vzd8.2.4.7.1
vzd8.2.4.7.2 vzd8.2.4.7.3 vzd8.2.4.8 vzd8.2.4.9 vzd8.2.4.10 vzd8.2.4.10.1 vzd8.2.4.10.2
vzd8.2.4.11 vzd8.2.4.12 vzd8.2.4.12.1 vzd8.2.4.13 vzd8.2.4.14 vzd8.2.4.15 vzd8.2.4.16
vzd8.2.4.16.1 vzd8.2.4.17 vzd8.2.4.18 vzd8.2.4.19 vzd8.2.5 vzd8.2.5.1 vzd8.2.5.2 vzd8.2.5.3
vzd8.2.5.4 vzd8.2.5.5 vzd8.2.5.6 ytpeltaresults vzd8.2.5.7 vzd8.2.5.8 vzd8.2.6 vzd8.2.6.1
vzd8.2.6.2 vzd8.2.6.3 vzd8.2.6.4 vzd8.2.6.5 vzd8.2.6.6 vzd8.2.6.7 vzd8.2.6.8 vzd8.2.6.9
vzd8.2.6.10 vzd8.2.6.11 vzd8.2.6.12 vzd8.2.7 vzd8.2.7.1 vzd8.2.7.2 vzd8.2.7.3 vzd8.2.7.4
vzd8.2.7.5 vzd8.2.7.6 vzd8.2.8 vzd8.2.8.1 vzd8.2.8.2 vzd8.2.8.3 vzd8.2.8.4 vzd8.2.8.5
vzd8.2.8.6 vzd8.2.8.7 vzd8.2.9 vzd8.2.9.1 vzd8.2.9.2 vzd8.2.9.3 vzd8.2.9.4 vzd8.2.9.5 vzd8.2.10
vzd8.2.10.1 vzd8.2.10.2 vzd8.2.10.3 vzd8.2.10.4 vzd8.2.10.5 vzd8.2.10.6 vzd8.2.11 vzd8.2.12
vzd8.2.13 vzd8.3 vzd8.3.1 vzd8.3.1.1 vzd8.3.1.2 vzd8.3.1.3 vzd8.3.1.4 vzd8.3.1.5 vzd8.3.1.6
vzd8.3.1.7 vzd8.3.1.8 vzd8.3.1.9 vzd8.3.1.10 vzd8.3.1.13 vzd8.3.2 vzd8.3.2.1 vzd8.3.2.2
vzd8.3.2.3 vzd8.3.2.4 vzd8.3.2.4.1 vzd8.3.2.4.2 vzd8.3.2.5 vzd8.3.2.6 vzd8.3.3 vzd8.3.4 vzd8.5
vzd8.5.0.0.1 vzd8.5.1 vzd8.5.1.1 vzd8.5.1.2 vzd8.5.1.3 vzd8.5.2 vzd8.5.2.1 vzd8.5.2.2
vzd8.5.2.3 vzd8.5.2.4 vzd8.5.3 vzd8.5.4 vzd8.5.5 vzd8.6 vzd8.6.1 vzd8.6.1.1 vzd8.6.1.2
vzd8.6.1.3 vzd8.6.1.4 vzd8.6.1.5 vzd8.6.1.6 vzd8.6.1.7 vzd8.6.1.8 vzd8.6.1.9 vzd8.6.1.10
vzd8.6.1.11 vzd8.6.1.12 vzd8.6.1.13 vzd8.6.1.14 vzd8.6.1.15 vzd8.6.1.16 vzd8.6.1.17 vzd8.6.2
endprint autohomog homotest1 homotest1.0a homotest1.0b homotest1.1 homotest1.2 homochoice
homocheck homotest2 homotest2.1 homotest2.1.1 homotest2.2 homotest2.2.1 homotest2.3 aut-homosim
aut-homosim1 aut-homosim2 ytln-homo ytln-r11 ytln-homo1 ytln-homo2 vurdog-vpq vzd1.5 vzd1.5.1
vzd1.5.1.1 vzd1.5.1.2 vzd1.5.1.3 vzd1.5.1.4 vzd1.5.1.5 vzd1.5.1.6 vzd1.5.2 vzd1.5.3 vzd1.5.3.1
vzd1.5.3.2 vzd1.5.3.3 vzd6.7.1.4 vzd6.7.1.5 vzd1.5.3.4 vzd1.5.4 vzd1.5.4.1 vzd1.5.4.2 vzd1.5.5
vzd1.5.5.1 vzd1.5.5.2 vzd1.5.5.3 vzd5.10.1.2a miscstuff vzd9.7.5 vzd9.7.2 vzd1.5.6 vzd9.4
laa-exe twogblimit vzd9.4.1 vzd9.4.1.1 vzd9.4.1.2 vzd1.5.7 vzd9.7.20.2 vzd2.5 vzd2.5.1.1
vzd2.5.1.2 vzd2.5.1.4 vzd3.16 vzd3.16.1 vzd3.16.1.1 vzd3.16.1.2 vzd3.16.1.3 vzd3.16.2
vzd3.16.2.1 vzd3.16.3 vzd3.16.3.1 vzd3.16.3.2 vzd3.16.3.3 vzd3.16.3.4 vzd3.16.3.5 vzd3.16.3.6
vzd3.16.3.7 vzd3.16.4 vzd3.16.4.1 vzd3.16.4.2 vzd3.16.4.3 vzd3.16.5 vzd3.16.5.1 vzd3.16.5.2
vzd3.16.5.3 vzd3.16.5.4 vzd3.16.5.5 vzd3.16.5.6 vzd3.16.5.6a vzd3.16.6 vzd3.16.7 vzd3.16.7.1
vzd3.16.7.2 vzd3.16.7.3 vzd3.16.7.4 vzd3.16.7.5 vzd3.16.8 vzd3.16.8.1 vzd3.16.8.2 vzd3.16.8.3
vzd3.16.8.4 vzd3.16.8.4.2 vzd3.16.8.5 vzd3.16.8.6 vzd3.16.8.7 vzd3.16.8.8 vzd3.16.9 vzd3.16.9.1
vzd3.16.9.2 vzd3.16.9.3 vzd3.16.10 vzd3.16.10.1 vzd3.16.10.2 vzd9.7.18 vzd9.7.18.1 vzd5.7
vzd5.7.1 vzd5.7.2 vzd5.7.2.1 vzd5.7.3 vzd5.7.3.1 vzd5.7.4 vzd5.7.4.1 vzd5.7.4.2 vzd5.7.4.3
vzd5.7.4.4 vzd5.7.4.5 vzd5.7.4.6 vzd5.7.4.7 vzd5.7.5 postsim2 vzd5.2.1 vzd5.2.1.1 vzd5.2.2.3
vzd5.2.1.2 vzd5.2.1.3 vzd5.2.2 vzd5.2.2.1 vzd5.2.2.2 vzd5.2.2.4 vzd5.2.3 vzd5.2.3.1 vzd5.2.8.1
vzd5.2.8.2 vzd4.3 vzd4.3.3 vzd4.3.3.1 vzd4.3.4 vzd4.3.4.1 vzd4.3.5 vzd4.3.6 vzd4.3.6.1
vzd4.3.6.2 vzd4.3.7 vzd4.3.8 vzd4.3.8.1 vzd4.3.8.2 vzd4.3.8.3 vzd4.3.8.4 vzd4.3.9 vzd4.3.9.1
vzd4.3.9.2 vzd4.3.10 vzd4.3.11 vzd1.4.2 vzd1.4.3 ordering vzd2.4.15.2 vzd2.4.15.3 vzd2.4.15.4
vzd2.4.15.5 vzd4.12 vzd4.12.1 vzd4.12.2 vzd4.12.3 vzd4.13 vzd4.13.1.1 vzd4.13.2 vzd4.13.2.1
vzd4.13.2.2 vzd4.13.2.3 vzd3.10 vzd3.10.1 vzd3.10.1.1 vzd3.10.1.2 vzd3.10.1.3 vzd3.10.1.4
vzd3.10.1.5 vzd3.10.2 vzd3.10.2.1 vzd3.10.2.2 vzd3.10.2.3 vzd3.10.2.5 vzd3.10.3 whenpelta
vzd3.9 vzd3.9.1 vzd3.9.1.1 vzd3.9.1.2 vzd3.9.1.3 vzd9.7.22 vzd9.7.22.1 vzd9.7.21 vzd3.9.3
models vzd8.1c vzd8.1.1 vzd8.1.2 vzd8.1.3 vzd8.1.4 vzd8.1.4.1 vzd8.1.4.2 vzd8.1.5 vzd8.1.6
vzd8.1.6.1 vzd8.1.6.2 vzd8.1.7 vzd8.1.8 vzd8.1.9 vzd8.1.9.1 vzd8.1.10 vzd8.1.11 vzd8.1.12
vzd8.1.13 pivots vzd9.5 vzd9.5.1 vzd9.5.1.1 vzd9.5.1.2 vzd9.5.2 vzd9.5.3 vzd9.5.4 vzd9.5.5
vzd3.12.4 vzd3.12.4.1 vzd3.12.4.2 vzd5.5.2 vzd5.5.2.1 vzd5.5.2.2 vzd5.5.2.3 vzd5.5.3 vzd5.5.3.1
vzd5.5.4 vzd3.12.6.4 vzd3.12.6.5 vzd3.12.6.6 vzd5.4.2 vzd5.4.2.1 vzd5.4.2.2 vzd5.4.2.3
vzd5.4.2.4 vzd5.4.2.5 vzd5.4.2.6 vzd5.4.2.7 vzd5.4.2.8 vzd5.4.2.9 vzd5.4.2.10 vzd5.4.2.11
vzd5.4.2.12 vzd5.4.2.13 exelimits datalimits technical vzd9.7.11 vzd9.7.11.1 vzd9.7.11.2
vzd9.7.11.3 vzd9.7.12 vzd9.7.12.1 legacy vzd2.2.5 vzd4.17 vzd4.17.1 vzd4.17.2 vzd4.17.3
vzd4.17.3.1 vzd4.17.4 oldshkclos vzd3.5.textfile vzd3.5.8 vzd3.5.8.1 vzd3.5.8.2 vzd3.5.4.3
vzd3.5.3 vzd3.5.3.1 vzd3.5.4 vzd3.5.4.2 better better1 trevshoks trevshocks vzd3.5.5.4
vzd5.9.17 vzd5.9.17.1 vzd5.9.17.2 vzd9.7.7 unix unixshell vzd4.14 vzd4.11 vzd4.11.1 vzd4.11.2
vzd4.11.3 vzd4.11.3.1 vzd4.11.4 vzd4.11.5 oldnewfeat beginnings new4rel5.2 new4rel6 new4rel7
new4rel8 vzd5.1.4 vzd5.14 vzd9.1.4 vzd9.8.1 vzd9.8.2 vzd9.9.2 rel11-new rel10plus rel112-new
rel113-new rel114-new rel120-new rel12code misc12 vzd8.4 brolvans vzd9.3 vzd9.3.2 vzd6.7.5a
vzd6.7.1.1 vzd6.7.1.2 vzd6.7.2.1 vzd6.7.5 vzd6.7.5.2 vzd6.7.5.3 vzd6.6.6 vzd6.6.6.1 vzd6.6.6.2
vzd6.7.7 vzd6.7.7.1 vzd6.7.7.1b vzd6.7.7.4 vzd4.5 vzd4.5.1 vzd4.5.1.1 vzd4.5.1.2 vzd4.5.1.3
vzd4.5.1.4 vzd4.5.1.5 vzd4.5.2 vzd4.5.3 vzd4.5.3.1 vzd4.5.3.2 vzd4.5.3.3 vzd4.5.3.4 vzd4.5.3.5
vzd4.5.4 vzd4.5.5 vzd9.6 vzd9.6.1 vzd9.6.1.1 vzd9.6.1.2 vzd9.6.2 vzd9.6.2.1 sprs2full vzd4.15
vzd4.15.0 vzd4.15.1 vzd4.15.2 vzd4.15.2.1 vzd5.10.2 gdxhar gdxhar1 gdxformat gdxhar2 vzd4.7
vzd4.7.1 vzd4.7.2 vzd4.7.2.1 vzd4.7.2.2 vzd4.7.2.3 vzd4.7.3 vzd4.7.4 vzd4.7.5 vzd5.12 vzd5.12.2
vzd5.12.1 orvdocs oxbseries references index docend
""".split()

# Rows whose section number and title are fixed.
FIXED = {
    1: ('vzd1.1', '1', 'Introduction'),
    2: ('manualoutline', '1.1', 'Organization of this manual'),
    81: ('vzd1.2.8.1', '3.8.1', 'Specifying a simulation via a ORVANTE command file'),
    84: ('vzd1.2.resquinexport', '3.10.1', 'Example 1:  Copying from Resquin to Spreadsheet and WordProcessor'),
    91: ('vzd1.2.13.2', '3.12.2', 'Johansen solutions'),
    141: ('vzd4.3.1', '5.0.1', 'Data on Header Array files'),
    207: ('vzd2.3.1', '10.1', 'SET'),
    212: ('vzd2.3.1.2b', '10.1.2.2', 'Converting Non-Intertemporal Sets to Intertemporal Sets and vice versa'),
    241: ('vzd2.3.16_17_18', '10.16', 'OMIT, SUBSTITUTE and BACKSOLVE'),
    259: ('vzd2.4.2.1', '11.2.1', 'Names'),
    263: ('vzd2.4.2.4', '11.2.5', 'Index expressions with elements from run-time sets'),
    307: ('vzd2.4.6.9', '11.7.10', 'Reading set elements from a file'),
    310: ('vzd2.4.6.10', '11.7.11', 'Creating element names for set products'),
    312: ('vzd2.4.7.1', '11.8.0.1', 'SUBSET(BY_NUMBERS) statement (very rare)'),
    342: ('vzd5.8.1.1', '11.11.8.1', 'Syntax and semantic rules'),
    354: ('vzd2.4.14', '11.14', 'Complementarity semantics'),
    423: ('vzd2.7.2.1', '16.2.1', 'Set size and set elements - fixed or determined at run time'),
    425: ('vzd2.7.4', '16.4', 'Enhancements to semantics for intertemporal models'),
    449: ('vzd3.2', '20', 'Command (CMF) files'),
    463: ('vzd3.2.7', '20.7', 'General points about command file statements'),
    465: ('cmfparm', '20.9', 'Replaceable parameters in CMF files'),
    466: ('newcmf', '20.9.1', 'The newcmf= option'),
    487: ('vzd3.4.4', '22.4', 'Checking set and element information when reading data'),
    499: ('vzd3.5.2.4', '23.2.3', 'Order of command file statements can be important'),
    503: ('vzd3.5.2.6', '23.2.6', 'List of exogenous/endogenous variables when closure is invalid'),
    509: ('vzd3.5.5.3', '24.4', 'Shock components must usually be in increasing order'),
    513: ('vzd3.5.5.4b', '24.6.2', 'Shock statements using component numbers and/or lists of values'),
    531: ('vzd3.6.1', '25.1', 'Possible actions in DORVEX and KAVRO-generated programs'),
    541: ('vzd3.6.1.9', '25.1.10', 'Writes and displays at all steps of a multi-step simulation'),
    574: ('vzd3.7.2.3', '26.2.3', 'Extrapolation accuracy files'),
    578: ('vzd3.7.2.4', '26.2.6', 'Command file statements affecting extrapolation accuracy reports'),
    579: ('vzd3.7.3', '26.3', 'Splitting a simulation into several subintervals'),
    588: ('vzd3.7.5', '26.5', "Newton's method for levels models"),
    597: ('vzd3.7.6', '26.6', 'Homotopy methods and levels equations'),
    605: ('vzd3.7.7.1', '26.7.1', 'Saving solutions or updated data after each multi-step calculation'),
    606: ('vzd5.9.18', '26.7.1.1', 'SSL and subtotals'),
    643: ('vzd3.12.1', '30.1', 'How ORVANTE programs solve linear equations'),
    647: ('vzd9.7.6', '30.1.4', 'Accuracy warnings from iterative refinement'),
    649: ('vzd3.12.2', '30.2', "Gragg's method and the midpoint method"),
    650: ('vzd3.12.3', '30.3', 'Reusing pivots'),
    651: ('vzd3.12.5', '30.4', 'Ignoring/keeping zero coefficients'),
    657: ('vzd3.12.6.1', '30.6.1', 'Warnings about equations not being satisfied very accurately'),
    658: ('vzd3.12.6.2', '30.6.2', 'Warnings about variation between passes in endogenous results'),
    682: ('vzd3.13.3', '32.3', 'MMNZ: Allocating memory for the LU decomposition'),
    686: ('vzd3.14', '33', 'Options for DORVEX and KAVRO-generated programs'),
    688: ('vzd3.14.2', '33.2', 'Options affecting extrapolation accuracy summaries and files'),
    690: ('vzd3.14.4', '33.4', 'Options affecting the actions carried out'),
    696: ('vzd3.15.1', '34.1', 'Simulation fails because of a singular LHS matrix'),
    698: ('vzd3.15.2', '34.2', 'Structurally singular matrices'),
    700: ('vzd9.7.4', '34.3', 'Reporting arithmetic errors'),
    704: ('vzd3.18', '35', 'Summary of command file statements'),
    733: ('vzd3.18.4.2', '35.5.2', 'Verbal description      (mandatory)'),
    781: ('vzd4.6', '38', 'Syntax of ORVANTE text data files'),
    974: ('vzd8.5.0.0.1', '45.0.0.1', 'Which Text Editor to Use?'),
    1039: ('vzd1.5.3', '49.3', 'Interactive and batch operation, stored-input and log files'),
    1042: ('vzd1.5.3.3', '49.3.3', 'Terminal output and log files'),
    1046: ('vzd1.5.4', '49.4', 'Other program options'),
    1062: ('vzd9.4.1.1', '50.3.4', 'Other size limits'),
    1063: ('vzd9.4.1.2', '50.3.5', 'Limits for DORVEX'),
    1095: ('vzd3.16.5.6', '52.5.6', 'Omitting the accurate run'),
    1237: ('vzd9.5.2', '62.1.3', 'New command file statements for pivot re-use'),
    1239: ('vzd9.5.4', '62.1.5', 'Never modify pivots if a triangular block would become non-triangular'),
    1245: ('vzd5.5.2.1', '62.2.3.1', 'Compressions if using new MA48A routine'),
    1246: ('vzd5.5.2.2', '62.2.3.2', 'Reallocations if using the new MA48 routines'),
    1287: ('vzd3.5.8', '67.2', 'Shock files -- fine print'),
    1401: ('docend', '85', 'End of document'),
}
# Rows whose section number is fixed by the outline around them.
FIXED_NUMBERS = {139: "4.7.2", 140: "5", 142: "5.0.2", 143: "5.0.3", 144: "5.0.4", 145: "5.0.5",
                 146: "5.1", 311: "11.8", 540: "25.1.9", 973: "45"}
EN_DASH_ROW = 1348
EN_DASH_TITLE = b"Compiler options \x96 Technical information"
SAME_TITLE_AS = {1359: 487}
EXTRA_TITLES = {644: "Which to use?  MA48 or MA28"}

HEADINGS = """Examples|Syntax|Semantics|Summary|Notes|Fine print|Technical details|Background|Limitations
|Restrictions|Special cases|Related topics|Error messages|Warnings|Options|Input files|Output files
|Defaults|Getting started|Troubleshooting|Worked example|Further examples|Known problems|Reference
|Command file statements|Terminal input|Files produced|Comparison with earlier releases|Preliminaries
|How it works|Checking the results|Choosing settings|Memory requirements|Speed and accuracy|Data files
|Keyboard shortcuts|Menus|Dialogs|Batch use|Tips|Details of the algorithm|Advanced use|Frequently asked questions
|Conventions|Terminology|Example model|Checking your data|Saving the results|Common mistakes|What to do next
|Exercises|Answers to exercises|Other features|Release notes|Compatibility|Accuracy|Licensing
|Acknowledgements|Changes in this release""".replace("\n", "").split("|")


def parse(s):
    return tuple(int(x) for x in s.split("."))


def successors(p):
    """Numbers that may follow p in the outline."""
    out = [p + (0,) * k + (1,) for k in range(0, 4 - len(p))]
    out += [p[:lvl - 1] + (p[lvl - 1] + 1,) for lvl in range(1, len(p) + 1)]
    return out


def min_steps(x, t):
    """Fewest rows from x to t in the outline (a large number when t cannot be reached)."""
    if x == t:
        return 0
    n = min(len(x), len(t))
    i = 0
    while i < n and x[i] == t[i]:
        i += 1
    if i == len(x):
        return sum(t[i:])
    if i == len(t) or x[i] > t[i]:
        return 10 ** 9
    return (t[i] - x[i]) + sum(t[i + 1:])


def layout_numbers(seed):
    rnd = random.Random(seed)
    w = [rnd.uniform(0.5, 2) for _ in range(4)] + [rnd.uniform(0, 3), rnd.uniform(0, 3)]
    fixed = {r: parse(v[1]) for r, v in FIXED.items()}
    fixed.update({r: parse(s) for r, s in FIXED_NUMBERS.items()})
    order = sorted(fixed)
    need = dict(DEPTH_COUNTS)
    zneed = ROWS_WITH_EMPTY_LEVEL
    for r in order:
        need[len(fixed[r])] -= 1
        zneed -= 0 in fixed[r]
    state = {"need": need, "z": zneed}
    rows = {1: fixed[1]}
    for a, b in zip(order, order[1:]):
        target = fixed[b]
        failed = set()
        path = []

        def walk(c, s):
            if s == 0:
                return c == target
            if (c, s) in failed:
                return False
            options = []
            for n in successors(c):
                if min_steps(n, target) > s - 1 or (n == target and s > 1):
                    continue
                score = w[len(n) - 1] * state["need"][len(n)] + rnd.random() * w[4]
                if 0 in n:
                    score += w[5] * state["z"] - (1000 if state["z"] <= 0 else 0)
                options.append((score, n))
            options.sort(reverse=True)
            for _, n in options:
                state["need"][len(n)] -= 1
                state["z"] -= 0 in n
                path.append(n)
                if walk(n, s - 1):
                    return True
                path.pop()
                state["need"][len(n)] += 1
                state["z"] += 0 in n
            failed.add((c, s))
            return False

        if not walk(rows[a], b - a):
            return None
        state["need"][len(target)] += 1
        state["z"] += 0 in target
        for i, c in enumerate(path):
            rows[a + 1 + i] = c
    counts = {d: 0 for d in DEPTH_COUNTS}
    for c in rows.values():
        counts[len(c)] += 1
    if counts != DEPTH_COUNTS or sum(0 in c for c in rows.values()) != ROWS_WITH_EMPTY_LEVEL:
        return None
    return rows


def section_numbers():
    for seed in range(1000):
        rows = layout_numbers(seed)
        if rows:
            return {r: ".".join(str(x) for x in c) for r, c in rows.items()}
    raise SystemExit("no outline fits the fixed rows")


def titles():
    t = {r: v[2].encode("latin-1") for r, v in FIXED.items()}
    t[EN_DASH_ROW] = EN_DASH_TITLE
    for r, s in EXTRA_TITLES.items():
        t[r] = s.encode("latin-1")
    for r, src in SAME_TITLE_AS.items():
        t[r] = t[src]
    free = [r for r in range(1, ROW_COUNT + 1) if r not in t]
    rnd = random.Random(20180927)
    rnd.shuffle(free)
    # Repeated titles: the pair above plus groups of three and of two.
    groups = REPEATED_TITLES - len(SAME_TITLE_AS)
    rows_left = ROWS_WITH_REPEATED_TITLES - 2 * len(SAME_TITLE_AS)
    threes = rows_left - 2 * groups
    for g in range(groups):
        size = 3 if g < threes else 2
        for _ in range(size):
            t[free.pop()] = HEADINGS[g].encode()
    # Titles with inner runs of blanks.
    runs = sum(b"  " in v.strip() for v in t.values())
    while runs < TITLES_WITH_BLANK_RUNS:
        r = free.pop()
        t[r] = ("Notes on " + IDENTIFIERS[r - 1] + ":  overview").encode()
        runs += 1
    # Full-width titles.
    full = sum(len(v) == 70 for v in t.values())
    while full < FULL_WIDTH_TITLES:
        r = free.pop()
        s = "Topic " + IDENTIFIERS[r - 1] + ": a full description of the options and the files it uses"
        t[r] = (s[:69].rstrip() + "." * (70 - len(s[:69].rstrip()))).encode()
        full += 1
    for r in free:
        t[r] = ("Topic " + IDENTIFIERS[r - 1]).encode()
    return t


def literal(b):
    out = []
    for ch in b:
        if ch == 0x22:
            out.append('\\"')
        elif ch == 0x5C:
            out.append("\\\\")
        elif 32 <= ch < 127:
            out.append(chr(ch))
        else:
            out.append("\\x%02x\"\"" % ch)
    return '"' + "".join(out) + '"'


def main():
    assert len(IDENTIFIERS) == ROW_COUNT and len(set(IDENTIFIERS)) == ROW_COUNT
    for r, v in FIXED.items():
        assert IDENTIFIERS[r - 1] == v[0], r
    nums = section_numbers()
    tit = titles()
    w = sys.stdout.write
    w("// Generated by tools/gen_manref_table.py: the built-in table of manual sections.\n")
    w("// Do not edit by hand.\n")
    w('#include "manref/vzref1.hpp"\n\n#include <cstring>\n\nnamespace {\n\n')
    for name, col in (("k_ids", [IDENTIFIERS[r - 1].encode() for r in range(1, ROW_COUNT + 1)]),
                      ("k_section_numbers", [nums[r].encode() for r in range(1, ROW_COUNT + 1)]),
                      ("k_titles", [tit[r] for r in range(1, ROW_COUNT + 1)])):
        w("constexpr const char* %s[%d] = {\n" % (name, ROW_COUNT))
        for b in col:
            w("    %s,\n" % literal(b))
        w("};\n\n")
    w("""template <std::size_t N>
void fill(vz::fview<std::array<char, N>> column, const char* const* rows) {
  for (std::int32_t r = 1; r <= %d; ++r) {
    std::array<char, N>& e = column(r);
    const std::size_t len = std::strlen(rows[r - 1]);
    std::memset(e.data(), ' ', N);
    std::memcpy(e.data(), rows[r - 1], len < N ? len : N);
  }
}

}  // namespace

void getnhelpid(std::int32_t& n) { n = %d; }

void gethelpdate(std::int32_t& d) { d = %d; }

void setmanref_id(vz::fview<std::array<char, 20>> ids, std::int32_t& n) { fill(ids, k_ids); }

void setmanref_sectionno(vz::fview<std::array<char, 12>> column, std::int32_t& n) {
  fill(column, k_section_numbers);
}

void setmanref_text(vz::fview<std::array<char, 70>> column, std::int32_t& n) { fill(column, k_titles); }
""" % (ROW_COUNT, ROW_COUNT, TABLE_DATE))


if __name__ == "__main__":
    main()
