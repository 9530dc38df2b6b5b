// The first script that every engine runs: helpers that the native functions and the other shipped scripts rely on.

(function () {
    "use strict";

    // A column may take the global name of a standard class.
    const { Date, Math } = globalThis;

    const MS_PER_DAY = 24 * 60 * 60 * 1000;
    const DAYS_PER_WEEK = 7;
    const THURSDAY = 4;

    function utcDate(year, month, day) {
        const date = new Date(0);
        date.setUTCFullYear(year, month - 1, day);
        return date;
    }

    /** The ISO 8601 week of a date: a week belongs to the year that has its Thursday. */
    globalThis.uiCalcIsoWeek = function (year, month, day) {
        const weekday = utcDate(year, month, day).getUTCDay() || DAYS_PER_WEEK;
        const thursday = utcDate(year, month, day + THURSDAY - weekday);
        const daysIntoYear = (thursday - utcDate(thursday.getUTCFullYear(), 1, 1)) / MS_PER_DAY;
        return Math.floor(daysIntoYear / DAYS_PER_WEEK) + 1;
    };

    globalThis.uiDateExists = function (year, month, day) {
        const date = utcDate(year, month, day);
        return date.getUTCMonth() === month - 1 && date.getUTCDate() === day;
    };

    /** Cells and some functions answer with text, so the texts "0" and "false" are false as well. */
    globalThis.uiIsTrue = function (value) {
        if (typeof value !== "string") return !!value;
        return value !== "" && value !== "0" && value.toLowerCase() !== "false";
    };
})();
