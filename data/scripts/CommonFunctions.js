// The common functions that are written in JavaScript; every engine runs this file after system.js.
// docs/script-functions.md lists them. Arguments may be texts or numbers, as cells and callers deliver either.

(function () {
    "use strict";

    // A column may take the global name of a standard class.
    const { BigInt, Error, Math, Number, Object, String } = globalThis;

    const MAX_ARGUMENTS = 19;
    const MS_PER_DAY = 24 * 60 * 60 * 1000;
    const INTEGER = /^[+-]?\d+$/;
    const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;
    const DATE = /^(\d{4})-(\d\d)-(\d\d)([ T]([01]\d|2[0-3]):[0-5]\d(:[0-5]\d(\.\d+)?)?)?$/;
    const BASE64 = /^[a-z\d+/]*={0,2}$/i;
    const BASE64_GROUP_LENGTH = 4;

    const isNull = (value) => value === null || value === undefined;
    const isEmpty = (value) => isNull(value) || value === "";
    const isNumeric = (value) => (typeof value === "number" ? Number.isFinite(value) : NUMBER.test(value));
    const toText = (value) => (isNull(value) ? "" : String(value));
    const toInteger = (value) => Number.parseInt(value, 10) || 0;
    const toFlag = (condition) => (condition ? 1 : 0);

    function demand(condition, message) {
        if (!condition) throw new Error(message);
    }

    function demandCount(values, least) {
        demand(values.length >= least, `This function needs at least ${least} parameters.`);
        demand(values.length <= MAX_ARGUMENTS, `This function allows only a maximum of ${MAX_ARGUMENTS} parameters.`);
    }

    function toNumber(value) {
        const number = Number(value);
        if (Number.isNaN(number)) throw new Error(`'${value}' is not a number.`);
        return number;
    }

    /** A function whose first argument is a text; null gives null. */
    const onText = (body) => (text, ...rest) => (isNull(text) ? null : body(String(text), ...rest));

    /** A function of numbers; a null or empty argument gives null. */
    const onNumbers = (body) => (...values) => (values.some(isEmpty) ? null : body(...values.map(toNumber)));

    /** Keys and account numbers may have more digits than a Number holds. */
    const areLongIntegers = (...values) =>
        values.some((value) => Math.abs(Number(value)) > Number.MAX_SAFE_INTEGER) &&
        values.every((value) => INTEGER.test(value));

    /** Numbers compare by value, anything else as text. */
    function compare(left, right) {
        let convert = toText;
        if (isNumeric(left) && isNumeric(right)) convert = areLongIntegers(left, right) ? BigInt : Number;
        const [a, b] = [convert(left), convert(right)];
        return a < b ? -1 : toFlag(a > b);
    }

    // Text

    const length = (text) => [...toText(text)].length;
    const lower = onText((text) => text.toLowerCase());
    const upper = onText((text) => text.toUpperCase());
    const codeOf = onText((text) => text.codePointAt(0) ?? null);
    const characterOf = onNumbers(String.fromCodePoint);

    const substring = (text, start, count) => {
        const first = toInteger(start) - 1;
        demand(first >= 0, "The offset has to be a positive number greater than null.");
        if (isNull(text)) return null;
        return String(text).substr(first, isNull(count) ? undefined : toInteger(count));
    };

    function concat(...values) {
        demandCount(values, 2);
        return values.map(toText).join("");
    }

    function join(...values) {
        demandCount(values, 4);
        const [separator, flag, ...parts] = values.map(toText);
        const keepEmpty = toInteger(flag);
        demand(keepEmpty === 0 || keepEmpty === 1, `Parameter must be '0' or '1'. Current value is '${keepEmpty}'`);
        return parts
            .filter((part) => keepEmpty || part !== "")
            .reduce((joined, part) => (joined === "" ? part : joined + separator + part), "");
    }

    Object.assign(globalThis, {
        uAsc: codeOf,
        uUnicode: codeOf,
        uChr: characterOf,
        uUnichr: characterOf,
        uConcat: concat,
        uCon: concat,
        uJoin: join,
        uLength: length,
        uLen: length,
        uLower: lower,
        uLow: lower,
        uUpper: upper,
        uUpp: upper,
        uSubstr: substring,
        uMid: substring,
        uCap: onText((text) => text.toLowerCase().replace(/(?<![^\s-])\S/gu, upper)),
        uLeft: onText((text, count) => (toInteger(count) > 0 ? text.slice(0, toInteger(count)) : text)),
        uRight: onText((text, count) => (toInteger(count) > 0 ? text.slice(-toInteger(count)) : text)),
        uLStuff: (text, width, fill) => toText(text).padStart(toInteger(width), fill ?? " "),
        uRStuff: (text, width, fill) => toText(text).padEnd(toInteger(width), fill ?? " "),
        uLPos: (search, text) => toText(text).indexOf(toText(search)) + 1,
        uRPos: (search, text) => toText(text).lastIndexOf(toText(search)) + 1,
        uTrim: onText((text, piece) => uRTrim(uLTrim(text, toText(piece) || " "), toText(piece) || " ")),
        uReverse: onText((text) => [...text].reverse().join("")),
        uRepeat: onText((text, count) => text.repeat(Math.max(toInteger(count), 0))),
        uToUnicode: onText((bytes, encoding, escape) => uiDecode(bytes, toText(encoding), toInteger(escape))),
    });

    // Lookup

    const tokensOf = (text, delimiter) => (isEmpty(text) ? [] : String(text).split(toText(delimiter) || ","));

    function choice(...values) {
        demandCount(values, 2);
        const index = toInteger(values[0]);
        demand(index >= 0, `Index value must be a positive number. Current value is '${index}'`);
        demand(index < values.length,
               `Index value must correspond to the number of parameters. Current value is '${index}'`);
        return values[index + 1] ?? null;
    }

    Object.assign(globalThis, {
        uChoice: choice,
        uFirstNotNull: (...values) => values.find((value) => !isNull(value)) ?? null,
        uFirstDifferent: (first, ...others) => others.find((other) => compare(first, other) !== 0) ?? null,
        uElements: (text, delimiter) => tokensOf(text, delimiter).length,
        uToken: (text, delimiter, number) => tokensOf(text, delimiter)[toInteger(number) - 1] ?? null,
    });

    // Numbers

    /** Exact for long integers; a result that no Number holds is a text. */
    const division = (operation) => (left, right) => {
        if (isEmpty(left) || isEmpty(right)) return null;
        demand(toNumber(right) !== 0, "Division by zero.");
        if (!areLongIntegers(left, right)) return operation(toNumber(left), toNumber(right));
        const result = operation(BigInt(left), BigInt(right));
        return areLongIntegers(result) ? String(result) : Number(result);
    };

    const wholePart = (number) => (typeof number === "bigint" ? number : Math.trunc(number));

    /** Multiplies by a power of ten without a binary rounding error. */
    function shiftPoint(number, places) {
        const [digits, exponent] = number.toExponential().split("e");
        return Number(`${digits}e${Number(exponent) + places}`);
    }

    function round(number, decimals = 0) {
        const places = Math.trunc(decimals);
        const shifted = shiftPoint(Math.abs(number), places);
        return Number.isFinite(shifted) ? Math.sign(number) * shiftPoint(Math.round(shifted), -places) : number;
    }

    /** A function over those arguments that have a value; null when none has. */
    const aggregate = (body) => (...values) => {
        const present = values.filter((value) => !isEmpty(value));
        return present.length > 0 ? body(present) : null;
    };

    /** Unless both operands are whole numbers, the result is the integer part of the first. */
    const bitwise = (operation) => (left, right) => {
        const isWhole = (value) => (Number.parseFloat(value) || 0) === toInteger(value);
        return isWhole(left) && isWhole(right) ? operation(toInteger(left), toInteger(right)) : toInteger(left);
    };

    Object.assign(globalThis, {
        uAbs: onNumbers(Math.abs),
        uCeil: onNumbers(Math.ceil),
        uFloor: onNumbers(Math.floor),
        uRound: onNumbers(round),
        uSgn: onNumbers(Math.sign),
        uSqrt: onNumbers(Math.sqrt),
        uExp: onNumbers(Math.exp),
        uLn: onNumbers(Math.log),
        uLog: onNumbers(Math.log10),
        uPow: onNumbers(Math.pow),
        uPower: onNumbers(Math.pow),
        uDiv: division((left, right) => wholePart(left / right)),
        uMod: division((left, right) => left % right),
        uRandom: () => Math.random(),
        uSin: onNumbers(Math.sin),
        uCos: onNumbers(Math.cos),
        uTan: onNumbers(Math.tan),
        uAsin: onNumbers(Math.asin),
        uAcos: onNumbers(Math.acos),
        uAtan: onNumbers(Math.atan),
        uAvg: aggregate((values) => values.reduce((sum, value) => sum + toNumber(value), 0) / values.length),
        uMax: aggregate((values) => values.reduce((best, value) => (compare(value, best) > 0 ? value : best))),
        uMin: aggregate((values) => values.reduce((best, value) => (compare(value, best) < 0 ? value : best))),
        uBitAnd: bitwise((left, right) => left & right),
        uBitOr: bitwise((left, right) => left | right),
        uBitXOr: bitwise((left, right) => left ^ right),
        uBitNot: (value) => ~toInteger(value),
    });

    // Tests and operators, which answer 1 or 0

    const inOrder = (direction) => (...values) =>
        toFlag(values.every((value, i) => i === 0 || direction * compare(values[i - 1], value) <= 0));

    function isDate(value, format) {
        if (!isEmpty(format)) return uConvertDate(toText(value), format) !== null;
        const parts = DATE.exec(toText(value));
        return parts !== null && uiDateExists(Number(parts[1]), Number(parts[2]), Number(parts[3]));
    }

    Object.assign(globalThis, {
        uNot: (value) => toFlag(!uiIsTrue(value)),
        uAnd: (...values) => toFlag(values.every(uiIsTrue)),
        uOr: (...values) => toFlag(values.some(uiIsTrue)),
        uEQ: (left, right) => toFlag(compare(left, right) === 0),
        uNE: (left, right) => toFlag(compare(left, right) !== 0),
        uGT: (left, right) => toFlag(compare(left, right) > 0),
        uGE: (left, right) => toFlag(compare(left, right) >= 0),
        uLT: (left, right) => toFlag(compare(left, right) < 0),
        uLE: (left, right) => toFlag(compare(left, right) <= 0),
        uIsAscending: inOrder(1),
        uIsDescending: inOrder(-1),
        uIsNull: (value) => toFlag(isNull(value)),
        uIsEmpty: (value) => toFlag(isEmpty(value)),
        uIsBoolean: (value) => toFlag(/^(true|false|0|1)$/i.test(value)),
        uIsNumber: (value) => toFlag(isNumeric(value)),
        uIsInteger: (value) => toFlag(INTEGER.test(value)),
        uIsFloat: (value) => toFlag(isNumeric(value) && !INTEGER.test(value)),
        uIsDate: (value, format) => toFlag(isDate(value, format)),
    });

    // Conversions, time and scripts

    function fromHex(digits) {
        demand(/^(0x)?[\da-f]+$/i.test(digits), `'${digits}' is not a hexadecimal number.`);
        return Number.parseInt(digits, 16);
    }

    function hexDecode(digits) {
        demand(digits.length % 2 === 0 && /^[\da-f]*$/i.test(digits),
               "The text is not made of pairs of hexadecimal digits.");
        return uiHexDecode(digits);
    }

    function base64Decode(text) {
        const groups = text.replace(/\s/g, "");
        demand(groups.length % BASE64_GROUP_LENGTH === 0 && BASE64.test(groups), "The text is not in Base64.");
        return groups === "" ? "" : uiBase64Decode(groups);
    }

    function timeDifference(from, to) {
        if (isEmpty(from) || isEmpty(to)) return null;
        return Math.round((uJuliandate(to) - uJuliandate(from)) * MS_PER_DAY);
    }

    Object.assign(globalThis, {
        uToHex: onText(toHex),
        uFromHex: onText(fromHex),
        uHexEncode: onText((text) => uiHexEncode(text)),
        uHexDecode: onText(hexDecode),
        uBase64Encode: onText((text) => uiBase64Encode(text).trimEnd()),
        uBase64Decode: onText(base64Decode),
        uURIEncode: onText(encodeURIComponent),
        uURIDecode: onText(decodeURIComponent),
        uTimeDiffMs: timeDifference,
        uEvaluate: onText((text) => globalThis.eval(text)),
    });
})();
