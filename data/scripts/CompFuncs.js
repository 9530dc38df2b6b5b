// The library of the script components, run just before a script program's prepare().
// It moves blocks between the ports and me.indo, me.intab and me.outtab, so that a program only handles rows.
// Input columns may have taken the global names of standard classes by now, so none of those is used here.

var CompFuncs = (function () {
    "use strict";

    const outputBlocks = [];

    function openOutput(port) {
        outputBlocks[port] = me.output[port].pop();
        me.outtab[port] = outputBlocks[port].getTable();
        me.outrow[port] = 0;
    }

    function flushOutput(port) {
        if (me.outtab[port].rows === 0) return;
        me.output[port].push(outputBlocks[port]);
        openOutput(port);
    }

    /** The columns of a port without a block read as null. */
    function closeInput(port) {
        if (me.indo[port]) me.input[port].recycle(me.indo[port]);
        me.indo[port] = undefined;
        me.intab[port] = new MemTable();
    }

    function refuse(message) {
        error(message);
        return false;
    }

    let blockSize = Infinity;

    return {
        /** For prepare(): checks the input ports and gives every output port an empty block. */
        open(leastInputs = 0, mostInputs = Infinity) {
            if (me.input.length < leastInputs) return refuse(`At least ${leastInputs} input ports are needed.`);
            if (me.input.length > mostInputs) return refuse(`A maximum of ${mostInputs} input ports are allowed.`);
            const loose = me.input.findIndex((port) => !port.connected);
            if (loose >= 0) return refuse(`Input port ${loose + 1} is not connected.`);

            if (me.options.BLOCKSIZE > 0) blockSize = +me.options.BLOCKSIZE;
            me.input.forEach((_, port) => closeInput(port));
            me.output.forEach((_, port) => openOutput(port));
            return true;
        },

        /**
         * For step(): waits for a block on any input port, calls work(table, port) and sends what that wrote.
         * False when all input has ended.
         */
        processBlock(work) {
            const port = me.waitForInput();
            const block = port < 0 ? null : me.input[port].pop();
            if (block === null) return false;

            me.indo[port] = block;
            me.intab[port] = block.getTable();
            me.inrow[port] = 0;
            if (me.intab[port].rows > 0) work(me.intab[port], port);
            closeInput(port);
            this.flush();
            return true;
        },

        /** As processBlock(), calling work(table, row) with the port's columns on each row in turn. */
        processRows(work) {
            return this.processBlock((table, port) => {
                const cursors = me.inrow;
                for (let row = 0, rows = table.rows; row < rows; row++) {
                    cursors[port] = row;
                    work(table, row);
                }
            });
        },

        /** Moves an output port's columns behind its last row, and sends the block when it is full. */
        nextRow(port) {
            const rows = me.outtab[port].rows;
            me.outrow[port] = rows;
            if (rows >= blockSize) flushOutput(port);
        },

        /** Sends the rows that wait at the output ports. */
        flush() {
            me.output.forEach((_, port) => flushOutput(port));
        },

        /** Gives back the input blocks. */
        close() {
            me.input.forEach((_, port) => closeInput(port));
        },
    };
})();

/** Called when step() has thrown. */
function deleteAllPortObjects() {
    CompFuncs.close();
}
